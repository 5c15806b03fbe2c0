// A kill counts for the game when the body goes, not at the moment of death,
// so the removal is the one place that reports it.
#include "platform/shooter/NpcHealth.h"

#include "engine/Behaviour.h"
#include "engine/core/Trace.h"
#include "engine/scene/Transform.h"
#include "engine/core/Routine.h"
#include "platform/shooter/ShooterKit.h"

namespace platform::shooter {

void NpcHealth::ApplyDamage(float amount, const glm::vec3& source) {
    if (dead_ || !(amount > 0.0f)) return;
    hitPoints -= amount;
    if (hitPoints <= 0.0f) {
        Die();
        return;
    }
    if (HitListener* ai = GetComponent<HitListener>()) ai->HeardHit(source);
}

void NpcHealth::Die() {
    dead_ = true;
    const glm::vec3 position = transform().position();
    engine::Trace::Emit("shooter", {{"event", "npc_death"},
                                    {"object", gameObject().name()},
                                    {"position", {position.x, position.y, position.z}}});
    if (deathCallback) deathCallback(position);
    if (!isDestroyed()) StartCoroutine(RemoveBody());
}

engine::Routine NpcHealth::RemoveBody() {
    co_await engine::WaitForSeconds(bodyStayTime);
    if (bodyRemoved_) co_return;
    bodyRemoved_ = true;
    engine::Trace::Emit("shooter", {{"event", "body_removed"}, {"object", gameObject().name()}});
    const GameHooks& hooks = ShooterKit::Hooks();
    if (hooks.bodyRemoved) hooks.bodyRemoved();
    engine::Destroy(gameObject());
}

}  // namespace platform::shooter
