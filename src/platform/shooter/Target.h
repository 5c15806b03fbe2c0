// What shots and blasts can hurt: the player and the NPCs. A target is an
// upright box standing on its object's position.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Behaviour.h"
#include "engine/scene/KeptComponent.h"
#include "engine/scene/Transform.h"
#include "platform/shooter/Geometry.h"

namespace engine {
class Collider;
}

namespace platform::shooter {

enum class Side { Player, Enemy };

class Level;

class Target : public engine::Behaviour {
public:
    /// Half width of the body's box.
    float hitRadius = 0.4f;
    float hitHeight = 1.8f;

    virtual Side side() const = 0;
    // Not virtual: every shot, look and sight walks the targets asking it.
    bool IsAlive() const { return !dead_; }
    bool dead() const { return dead_; }
    /// A hit of `amount` coming from the point `source`.
    virtual void ApplyDamage(float amount, const glm::vec3& source) = 0;

    Box Bounds() const {
        const glm::vec3 feet = transform().position();
        return Box{feet - glm::vec3(hitRadius, 0.0f, hitRadius), feet + glm::vec3(hitRadius, hitHeight, hitRadius)};
    }
    /// The middle of the body, where shots aim.
    glm::vec3 Center() const;

    /// The body's own collider (its object's first), kept and looked for again once it is gone.
    engine::Collider* BodyCollider();

    /// Subclasses that override these call them: they keep the list of enabled targets.
    void OnEnable() override;
    void OnDisable() override;

    /// The targets enabled now, in the order they were enabled; an entry of
    /// one destroyed since reads null. The level's queries walk it.
    static const std::vector<engine::Ref<Target>>& Enabled();
    /// Changes with every enabling and disabling, so that a list made from
    /// Enabled() can be kept until it does.
    static std::uint64_t EnabledVersion();

protected:
    bool dead_ = false;  // set once, by the class's own death

private:
    friend class Level;  // walks the body through the triggers with the list below
    std::vector<engine::Ref<engine::Collider>> touching_;
    engine::KeptComponent<engine::Collider> collider_;
};

}  // namespace platform::shooter
