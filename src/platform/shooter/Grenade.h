// A thrown grenade: flies under gravity, stops against obstacles and on the
// ground, and when its fuse runs out hurts every living target in its blast
// radius that it can see, less with distance.
#pragma once

#include <glm/vec3.hpp>

#include "engine/Behaviour.h"
#include "platform/shooter/ShooterSettings.h"

namespace platform::shooter {

class Grenade : public engine::Behaviour {
public:
    GrenadeSettings settings;
    glm::vec3 velocity{0.0f};

    /// The damage the blast does at that distance from its centre.
    static float BlastDamage(const GrenadeSettings& settings, float distance);
    /// The velocity of a throw along `aim` (a unit direction, tilted by the thrower's pitch).
    static glm::vec3 ThrowVelocity(const GrenadeSettings& settings, const glm::vec3& aim);
    /// How far along the ground a throw from `height` with that aim lands, on open ground.
    static float ThrowDistance(const GrenadeSettings& settings, const glm::vec3& aim, float height);

    void Awake() override;
    void Update() override;

private:
    void Fly(float deltaTime);
    void Explode();

    double thrownAt_ = 0;
    bool landed_ = false;
};

}  // namespace platform::shooter
