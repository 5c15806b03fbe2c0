// The kit is looked up once and then held through a Ref, which reads null
// when the scene that carried it is gone.
#include "platform/shooter/ShooterKit.h"
#include "engine/runtime/Engine.h"

#include "engine/Behaviour.h"

namespace platform::shooter {

namespace {
engine::Ref<ShooterKit> current;
}

ShooterKit* ShooterKit::Current() {
    if (ShooterKit* kit = current.get(); kit && kit->gameObject().activeInHierarchy()) return kit;
    if (!engine::Engine::HasCurrent()) return nullptr;
    current = engine::FindObjectOfType<ShooterKit>();
    return current.get();
}

const GameHooks& ShooterKit::Hooks() {
    static const GameHooks none;
    const ShooterKit* kit = Current();
    return kit ? kit->hooks : none;
}

}  // namespace platform::shooter
