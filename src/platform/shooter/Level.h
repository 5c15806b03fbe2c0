// The level as the kit sees it: the solid box colliders of the scene (its
// obstacles), the trigger colliders, the targets that are enabled now, and
// the queries that shots, sight, blasts and movement make of them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Behaviour.h"
#include "platform/shooter/Geometry.h"

namespace engine {
class BoxCollider;
class Collider;
class GameObject;
}

namespace platform::shooter {

class Target;

struct RaycastHit {
    float distance = 0.0f;
    glm::vec3 point{0.0f};
    /// The target hit, or nullptr for level geometry. Do not keep it across frames.
    Target* target = nullptr;
};

/// One caller's last line of sight: reused when asked again about the same two points among the
/// same obstacles (an enemy and the player both standing still).
struct KeptSight {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    std::uint64_t obstacles = 0;  // the generation of the obstacles' lanes it was worked out among; 0: none
    bool clear = false;
};

class Level {
public:
    /// The world boxes of the obstacles: every enabled, non-trigger box collider
    /// on an active object that is not a target's body, in build order. Made
    /// once a frame; valid until the next query in a later frame or after a
    /// change of the world's structure, so do not keep it.
    static const std::vector<Box>& Obstacles();
    /// The world-space bounds of a box collider (rotated colliders: the box around them).
    static Box WorldBounds(const engine::BoxCollider& collider);
    /// Calls OnTriggerEnter on the trigger's object for every enabled trigger
    /// box collider that the target's body has entered since the last call.
    /// `touching` holds what the body is in; a body without a collider enters nothing.
    static void TouchTriggers(Target& body, std::vector<engine::Ref<engine::Collider>>& touching);
    /// The same with the body's own list: raises OnTriggerEnter on the triggers
    /// it has entered since the last call.
    static void TouchTriggers(Target& body);
    /// The enabled targets, living or dead, in the order they were enabled. Do not keep the pointers.
    static std::vector<Target*> Targets();
    /// The same list without a copy, for a walk that enables, disables or destroys nothing:
    /// valid until the next such change. Do not keep it.
    static const std::vector<Target*>& TargetsNow();
    /// The player's side of TargetsNow, in its order, on the same terms (every enemy asks each frame).
    static const std::vector<Target*>& PlayersNow();

    /// The first obstacle or living target on the ray within maxDistance; targets on `ignore` are passed through.
    static std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                             const engine::GameObject* ignore = nullptr);
    /// True when no obstacle stands between the two points (targets do not block sight).
    static bool LineOfSight(const glm::vec3& from, const glm::vec3& to);
    /// The same, answered from `kept` when it holds these points among these obstacles.
    static bool LineOfSight(const glm::vec3& from, const glm::vec3& to, KeptSight& kept);
    /// A body's move among the obstacles (see SlideMove), with the boxes the body keeps near it.
    static glm::vec3 Move(const glm::vec3& position, const glm::vec3& delta, float radius, float height,
                          NearBoxes& near);
};

}  // namespace platform::shooter
