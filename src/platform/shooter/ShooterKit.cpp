// The kit is looked up once and then held through a Ref, which reads null
// when the scene that carried it is gone.
#include "platform/shooter/ShooterKit.h"
#include "engine/runtime/Engine.h"

#include "engine/Behaviour.h"

namespace platform::shooter {

namespace {
engine::Ref<ShooterKit> current;
// The world and its structure when the kit was last seen active: asked by every enemy every
// frame, and while they stand (activation changes the structure) it still is.
const engine::World* seenInWorld = nullptr;
std::uint64_t seenInStructure = 0;
}

ShooterKit* ShooterKit::Current() {
    ShooterKit* kit = current.get();
    if (kit && engine::Engine::HasCurrent()) {
        const engine::World& world = engine::Engine::Current().world();
        if (&world == seenInWorld && world.structureVersion() == seenInStructure) return kit;
    }
    if (!kit || !kit->gameObject().activeInHierarchy()) {
        if (!engine::Engine::HasCurrent()) return nullptr;
        current = engine::FindObjectOfType<ShooterKit>();
        kit = current.get();
    }
    seenInWorld = nullptr;
    if (kit && engine::Engine::HasCurrent()) {
        const engine::World& world = engine::Engine::Current().world();
        seenInWorld = &world;
        seenInStructure = world.structureVersion();
    }
    return kit;
}

const GameHooks& ShooterKit::Hooks() {
    static const GameHooks none;
    const ShooterKit* kit = Current();
    return kit ? kit->hooks : none;
}

}  // namespace platform::shooter
