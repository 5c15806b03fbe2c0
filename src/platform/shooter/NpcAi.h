// An NPC's mind: it walks its waypoint group in turn; once the game lets
// enemies look, it watches for the player within sight range and line of
// sight, runs in to attack range and shoots with its accuracy and cooldown.
#pragma once

#include <glm/vec3.hpp>

#include "engine/Behaviour.h"
#include "engine/scene/Transform.h"
#include "platform/shooter/ShooterSettings.h"

namespace platform::shooter {

class Target;

class NpcAi : public engine::Behaviour {
public:
    enum class Mode { Patrol, Chase, Attack };

    NpcSettings settings;
    /// A transform whose children (active or not) are the waypoints, in order. Set by the game.
    engine::Ref<engine::Transform> waypointGroup;
    /// The waypoint walked to first; taken round the group's child count.
    int firstWaypoint = 0;

    Mode mode() const { return mode_; }
    /// The waypoint being walked to, -1 before the patrol began.
    int currentWaypoint() const { return waypoint_; }
    /// Shots fired so far (hits and misses).
    int shotsFired() const { return shotsFired_; }

    /// A hit came from `source`: it goes to look there, if enemies may look.
    void HeardHit(const glm::vec3& source);

    void Update() override;

private:
    void Think();
    bool MayLook() const;
    Target* LookForTarget() const;
    glm::vec3 EyePosition() const;
    /// Walks toward the point; true once within the waypoint radius of it.
    bool MoveToward(const glm::vec3& point, float speed);
    void Face(const glm::vec3& point);
    void Patrol();
    void Shoot(Target& target);

    Mode mode_ = Mode::Patrol;
    int waypoint_ = -1;
    bool hasLead_ = false;         // a place to go and look: where the player was last seen or shot from
    glm::vec3 lead_{0.0f};
    double leadSince_ = 0;
    bool sawTarget_ = false;
    double nextShotTime_ = 0;
    int shotsFired_ = 0;
};

}  // namespace platform::shooter
