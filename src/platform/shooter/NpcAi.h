// An NPC's mind. It walks its waypoint group in turn until it sees the
// player (within sight range, a clear line and, until alerted, its field of
// view) or hears a shot within its hearing radius; the game keeps it blind
// and deaf until the player's first shot. Alerted, it fights from cover:
// shot at, it runs to the nearest free cover point that hides it from the
// player and crouches; it peeks to fire bursts whose accuracy falls with
// distance and with the player's movement; out of range, it advances from
// cover to cover.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Behaviour.h"
#include "engine/scene/KeptComponent.h"
#include "engine/scene/Transform.h"
#include "platform/shooter/Geometry.h"
#include "platform/shooter/Level.h"
#include "platform/shooter/NpcHealth.h"
#include "platform/shooter/ShooterSettings.h"

namespace platform::shooter {

class CoverPoint;
class Target;

class NpcAi : public HitListener {
public:
    enum class Mode {
        Patrol,     // walking the waypoints, unaware
        Search,     // alerted, going to where the player was heard or last seen
        TakeCover,  // running to a cover point
        Cover,      // crouched behind cover
        Advance,    // moving closer: to a nearer cover point or straight in
        Attack,     // standing (in the open or peeking from cover) and firing
    };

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
    bool alerted() const { return alerted_; }
    bool crouching() const { return crouching_; }
    /// The cover point held (running to it or crouched behind it), or nullptr.
    CoverPoint* cover() const;

    /// A hit came from `source`: alerted, it looks for cover from there, if enemies may look.
    void HeardHit(const glm::vec3& source) override;
    /// A shot or blast at `source` was heard: alerted, it goes to look there, if enemies may look.
    void HeardNoise(const glm::vec3& source);
    /// A noise at `at`, heard by every NPC within `radius` of it (a negative radius: each NPC's own hearing radius).
    static void MakeNoise(const glm::vec3& at, float radius);

    void Update() override;
    void OnDisable() override;

private:
    // The cosine of half the field of view, and the field it was worked out for.
    mutable float viewEdgeFor_ = -1.0f;
    mutable float viewEdgeCosine_ = 0.0f;
    // The last turn Face worked out, by the offset it was for: standing and aiming, it is asked the same.
    // Walking straight at a point, the offset changes but its angle often does not, so the turn is
    // also kept by its angle.
    glm::vec2 facedOffset_{0.0f};
    float facedAngle_ = 0.0f;
    glm::quat facing_{1.0f, 0.0f, 0.0f, 0.0f};
    bool faced_ = false;

    void Think();
    bool MayLook() const;
    /// The nearest living player, and where its feet are (read once, as every enemy asks each frame).
    Target* FindPlayer(glm::vec3& feet) const;
    bool CanSee(const Target& target, const glm::vec3& feet) const;
    void Alert(const char* cause, const glm::vec3& at);
    glm::vec3 EyePosition() const;
    /// Walks toward the point; true once within `within` of it (negative: the waypoint radius).
    bool MoveToward(const glm::vec3& point, float speed, float within = -1.0f);
    void Face(const glm::vec3& point);
    void Patrol();
    void Fight(Target* seen);
    /// Looks for cover from the threat and runs for it; false when there is none.
    bool SeekCover(bool advancing);
    void ReleaseCover();
    void SetCrouching(bool crouching);
    /// Crouches at the point just reached, for a while.
    void ReachCover(const CoverPoint& point, double now);
    void FireBursts(Target& target);
    void Shoot(Target& target);

    // Where it stands, read at the start of each update's thinking: nothing moves it before the one
    // step MoveToward may take, and nothing reads it after that step in the same update.
    glm::vec3 here_{0.0f};
    Mode mode_ = Mode::Patrol;
    int waypoint_ = -1;
    bool alerted_ = false;
    bool crouching_ = false;
    glm::vec3 threat_{0.0f};      // where the player was last seen, heard or shot from
    double threatSince_ = 0;
    double lastHitAt_ = -1e9;
    double lastSeenAt_ = -1e9;
    bool sawTarget_ = false;
    engine::Ref<CoverPoint> cover_;
    double coverUntil_ = 0;       // crouched until then
    double peekUntil_ = 0;        // standing to fire until then
    double moveSince_ = 0;
    double nextShotTime_ = 0;
    int burstLeft_ = 0;
    int shotsFired_ = 0;
    double progressCheckAt_ = 0;
    glm::vec3 progressFrom_{0.0f};
    NearBoxes nearBoxes_;  // the obstacles around where it walks
    mutable KeptSight sight_;  // its last look at the player
    engine::KeptComponent<NpcHealth> health_;
};

}  // namespace platform::shooter
