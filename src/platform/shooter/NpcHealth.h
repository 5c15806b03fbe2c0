// An NPC's hit points and death: at 0 or below its death callback hears
// where it fell, and after the body-stay time the game is told the body goes,
// once, and the body is destroyed.
#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/Routine.h"
#include "platform/shooter/Target.h"

namespace platform::shooter {

/// What hears the hits an NPC lives through: its brain. The health asks its
/// object for one, and so tells of a hit without including the brain.
class HitListener : public engine::Behaviour {
public:
    /// A hit came from `source`.
    virtual void HeardHit(const glm::vec3& source) = 0;
};

class NpcHealth final : public Target {
public:
    float hitPoints = 100.0f;
    /// Seconds the body stays after death.
    float bodyStayTime = 4.0f;
    /// Set by the game; called with the NPC's position when it dies.
    std::function<void(glm::vec3)> deathCallback;

    Side side() const override { return Side::Enemy; }
    void ApplyDamage(float amount, const glm::vec3& source) override;

private:
    void Die();
    engine::Routine RemoveBody();

    bool bodyRemoved_ = false;
};

}  // namespace platform::shooter
