// The kit is looked up once and then held through a Ref, which reads null
// when the scene that carried it is gone.
#include "platform/shooter/ShooterKit.h"

#include "engine/Behaviour.h"
#include "engine/scene/Objects.h"
#include "engine/scene/World.h"

namespace platform::shooter {

ShooterKit* ShooterKit::Find() {
    ShooterKit* kit = seen_.get();
    if (!kit || !kit->gameObject().activeInHierarchy()) {
        if (!engine::Engine::HasCurrent()) return nullptr;
        seen_ = engine::FindObjectOfType<ShooterKit>();
        kit = seen_.get();
    }
    seenIn_ = kit && engine::Engine::HasCurrent() ? engine::Engine::Current().world().structureMark() : engine::StructureMark{};
    return kit;
}

const GameHooks& ShooterKit::NoHooks() {
    static const GameHooks none;
    return none;
}

}  // namespace platform::shooter
