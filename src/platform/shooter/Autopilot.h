// Plays the player the way a person would, through the engine's input only.
// It fights from cover: runs to a cover point that hides it from the enemies
// near it, crouches, stands to peek and fire at an enemy it can see, ducks
// again when hurt or after a while, reloads and heals in cover, and advances
// from cover to cover when it sees nobody. It throws a grenade at a group of
// enemies or at one crouched behind cover when it holds one, and goes for a
// pickup when one appears and no enemy is near it. It reads the scene as a
// player reads the screen (and the minimap) and never calls the kit.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Behaviour.h"
#include "engine/input/Input.h"

namespace platform::shooter {

class CoverPoint;
class NpcHealth;
class PlayerController;

class Autopilot : public engine::Behaviour {
public:
    enum class Mode { Advance, Hide, Peek, Pickup, Throw };

    /// The player to drive; the controller on this object when not set.
    engine::Ref<PlayerController> player;
    /// Heals when hit points fall to this fraction of the maximum.
    float healBelow = 0.45f;
    /// Share of the aim error turned each frame (below 1, so the one frame of input lag cannot make it swing).
    float turnGain = 0.5f;
    /// Fights from within this share of the weapon's range...
    float engageShare = 0.8f;
    /// ...and never beyond this distance.
    float engageDistance = 25.0f;
    /// Seconds crouched in cover between peeks, and standing for one peek.
    float hideTime = 0.9f;
    float peekTime = 2.2f;
    /// Hit points lost while peeking that send it back down.
    float duckAfterLoss = 14.0f;
    /// Looks for cover within this distance.
    float coverRadius = 12.0f;
    /// Goes for a pickup only while no enemy is within this distance of it.
    float pickupSafeDistance = 7.0f;
    /// Throws at a group of at least this many enemies within `groupRadius` of one another.
    int groupSize = 2;
    float groupRadius = 3.5f;
    /// Seconds between two throws.
    float throwInterval = 6.0f;

    Mode mode() const { return mode_; }

    void Update() override;
    void OnDisable() override;

private:
    struct Seen {
        NpcHealth* enemy = nullptr;
        glm::vec3 chest{0.0f};
        glm::vec3 head{0.0f};
        glm::vec3 eye{0.0f};  // the player's, looking
        float distance = 0.0f;
        /// Seen well enough to shoot at: the chest, not only the top of the head over a crate.
        /// Worked out when first asked, as most frames ask about the nearest one or two only.
        bool visible() const;

    private:
        mutable signed char visible_ = -1;  // -1: not yet asked
    };

    PlayerController* Player();
    /// The living enemies, nearest first; kept until the next call.
    const std::vector<Seen>& LookAround(const PlayerController& self);
    void Tap(engine::InputId button);
    void ReleaseTaps();
    void ReleaseAll();
    /// Turns (and tilts) toward the point; true once aimed within the tolerance, in degrees.
    bool AimAt(const PlayerController& self, const glm::vec3& point, float tolerance, float pitchOffset = 0.0f);
    /// Walks toward the point whatever the facing; true once within `within` of it.
    bool WalkTo(const PlayerController& self, const glm::vec3& point, float within);
    void Stop();
    bool PlanThrow(const PlayerController& self, const std::vector<Seen>& enemies);
    bool PlanPickup(const PlayerController& self, const std::vector<Seen>& enemies);
    CoverPoint* FindCover(const PlayerController& self, const std::vector<Seen>& enemies, bool advancing) const;
    void TakePoint(CoverPoint* point);
    float Unstick(const glm::vec3& position, bool walking);

    std::vector<engine::InputId> tapped_;  // pressed last frame, released this one
    // LookAround's answer and its sort keys, kept so that a frame allocates nothing.
    std::vector<Seen> seen_;
    struct SeenKey {
        float distance;
        NpcHealth* enemy;
    };
    std::vector<SeenKey> seenKeys_;
    Mode mode_ = Mode::Advance;
    engine::Ref<CoverPoint> cover_;
    double coverSince_ = 0;  // when it took the point it holds or was last on it
    // The last point given up as out of reach, passed over by the cover search until the time.
    engine::Ref<CoverPoint> unreachable_;
    double unreachableUntil_ = 0;
    glm::vec3 throwAt_{0.0f};
    glm::vec3 pickupAt_{0.0f};
    float throwPitch_ = 0.0f;
    double throwUntil_ = 0;
    double nextThrowAt_ = 0;
    double phaseUntil_ = 0;
    float peekStartHitPoints_ = 0.0f;
    float lastHitPoints_ = -1.0f;
    double lastHurtAt_ = -1e9;
    double lastClearShotAt_ = -1e9;
    /// The trigger was pressed last time it was worked (a single-shot gun wants it let go between shots).
    bool pulledLastFrame_ = false;
    double nextHealTap_ = 0;
    double nextSwitchTap_ = 0;
    double nextCoverSearch_ = 0;
    double progressCheckAt_ = 0;
    glm::vec3 progressFrom_{0.0f};
    double strafeUntil_ = 0;
    float strafeSide_ = 1.0f;
};

}  // namespace platform::shooter
