// One decision a frame from what the NPC knows: where the threat is (seen,
// heard or shot from), whether it is being hit, and the cover around it. It
// never reads the player's position unless it can see the player.
#include "platform/shooter/NpcAi.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Behaviour.h"
#include "engine/core/SameBits.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/scene/Transform.h"
#include "platform/shooter/CoverPoint.h"
#include "platform/shooter/FightTally.h"
#include "platform/shooter/Level.h"
#include "platform/shooter/NpcHealth.h"
#include "platform/shooter/PlayerController.h"
#include "platform/shooter/ShooterKit.h"
#include "platform/shooter/Target.h"

namespace platform::shooter {

using engine::Time;

namespace {
/// Hit this recently, it is under fire.
constexpr double UNDER_FIRE = 1.5;
/// A cover point not reached in this time is given up (something stands in the way).
constexpr double MOVE_TIMEOUT = 7.0;
/// A search that finds nobody in this time ends back on the patrol (still alert).
constexpr double SEARCH_TIMEOUT = 10.0;
/// Seconds of peeking after the burst before ducking again.
constexpr double PEEK_MARGIN = 0.9;
/// Where it takes the player's eyes to be, above the ground it knows them on.
constexpr float THREAT_EYE = 1.6f;
/// A cover point is reached this close: crouched any farther off, the crate may not hide the head.
constexpr float COVER_REACHED = 0.15f;
/// A player moving faster than this (m/s) is a moving target.
constexpr float MOVING_SPEED = 0.5f;

}  // namespace

bool NpcAi::MayLook() const {
    const GameHooks& hooks = ShooterKit::Hooks();
    return !hooks.mayEnemiesLook || hooks.mayEnemiesLook();
}

glm::vec3 NpcAi::EyePosition() const {
    const float eye = crouching_ ? settings.crouchHeight * 0.85f : settings.eyeHeight;
    return here_ + glm::vec3(0.0f, eye, 0.0f);
}

void NpcAi::Alert(const char* cause, const glm::vec3& at) {
    const glm::vec3 here = transform().position();
    threat_ = glm::vec3(at.x, here.y, at.z);
    threatSince_ = Time::time();
    if (alerted_) return;
    alerted_ = true;
    engine::Trace::Emit("shooter", {{"event", "alerted"},
                                    {"object", gameObject().name()},
                                    {"cause", cause},
                                    {"distance", GroundDistance(here, at)}});
}

void NpcAi::HeardHit(const glm::vec3& source) {
    if (!MayLook()) return;
    lastHitAt_ = Time::time();
    Alert("hit", source);
}

void NpcAi::HeardNoise(const glm::vec3& source) {
    if (!MayLook()) return;
    // What it sees beats what it hears.
    if (Time::time() - lastSeenAt_ < 0.5) return;
    Alert("heard", source);
    if (mode_ == Mode::Patrol) mode_ = Mode::Search;
}

void NpcAi::MakeNoise(const glm::vec3& at, float radius) {
    for (Target* target : Level::Targets()) {
        if (target->side() != Side::Enemy || !target->IsAlive()) continue;
        NpcAi* ai = target->GetComponent<NpcAi>();
        if (!ai || !ai->isActiveAndEnabled()) continue;
        const float reach = radius < 0.0f ? ai->settings.hearingRadius : radius;
        if (GroundDistance(target->transform().position(), at) <= reach) ai->HeardNoise(at);
    }
}

void NpcAi::Update() {
    NpcHealth* health = health_.Of(*this);
    if (health && !health->IsAlive()) {
        ReleaseCover();
        return;
    }
    if (Time::deltaTime() <= 0.0f) return;
    ++FightTally::Running().enemyUpdates;
    Think();
    if (health) Level::TouchTriggers(*health);
}

void NpcAi::OnDisable() { ReleaseCover(); }

CoverPoint* NpcAi::cover() const { return cover_.get(); }

// Think and the parts it asks each update (the player, sight, the patrol) are each called from one
// place, once an update per enemy: inlined, they cost no call.
[[gnu::always_inline]] inline Target* NpcAi::FindPlayer(glm::vec3& feet) const {
    const glm::vec3& here = here_;
    Target* nearest = nullptr;
    // The first living one is the nearest so far whatever its distance, as long as that distance is
    // below the float maximum, which it is when it is this near: its root is only taken when a second
    // one is there to compare with (there is one player).
    constexpr float NEAR_ENOUGH = 1e18f;
    bool measured = false;
    float nearestDistance = std::numeric_limits<float>::max();
    for (Target* candidate : Level::PlayersNow()) {
        if (!candidate->IsAlive()) continue;
        const glm::vec3 at = candidate->transform().position();
        if (!nearest && std::abs(at.x - here.x) < NEAR_ENOUGH && std::abs(at.z - here.z) < NEAR_ENOUGH) {
            nearest = candidate;
            feet = at;
            continue;
        }
        if (nearest && !measured) {
            nearestDistance = GroundDistance(here, feet);
            measured = true;
        }
        const float distance = GroundDistance(here, at);
        if (distance < nearestDistance) {
            nearest = candidate;
            nearestDistance = distance;
            measured = true;
            feet = at;
        }
    }
    return nearest;
}

[[gnu::always_inline]] inline bool NpcAi::CanSee(const Target& target, const glm::vec3& feet) const {
    const glm::vec3 eye = EyePosition();
    const glm::vec3 head = feet + glm::vec3(0.0f, target.hitHeight * 0.9f, 0.0f);
    const glm::vec3 toward = head - eye;
    if (LongerThan(toward, settings.sightRange)) return false;
    if (!alerted_) {
        const glm::vec3 facing = transform().forward();
        const float ground = GroundDistance(glm::vec3(0.0f), toward);
        if (ground > 1e-3f) {
            const float cosine = (facing.x * toward.x + facing.z * toward.z) /
                                 (ground * std::max(1e-6f, GroundDistance(glm::vec3(0.0f), facing)));
            // The edge of the view, worked out again only when the setting changes.
            if (settings.fieldOfView != viewEdgeFor_) {
                viewEdgeFor_ = settings.fieldOfView;
                viewEdgeCosine_ = std::cos(glm::radians(settings.fieldOfView * 0.5f));
            }
            if (cosine < viewEdgeCosine_) return false;
        }
    }
    return Level::LineOfSight(eye, head, sight_);
}

[[gnu::always_inline]] inline void NpcAi::Think() {
    here_ = transform().position();
    if (!MayLook()) {
        // Blind and deaf until the game lets enemies look.
        alerted_ = false;
        mode_ = Mode::Patrol;
        Patrol();
        return;
    }
    glm::vec3 feet(0.0f);
    Target* player = FindPlayer(feet);
    Target* seen = player && CanSee(*player, feet) ? player : nullptr;
    if (seen) {
        Alert("sight", feet);
        if (!sawTarget_) nextShotTime_ = std::max(nextShotTime_, Time::time() + settings.reactionTime);
        lastSeenAt_ = Time::time();
    }
    sawTarget_ = seen != nullptr;
    if (!alerted_ || mode_ == Mode::Patrol) {
        if (alerted_ && seen) mode_ = Mode::Attack;
        else {
            Patrol();
            return;
        }
    }
    Fight(seen);
}

void NpcAi::SetCrouching(bool crouching) {
    crouching_ = crouching;
    if (auto* body = GetComponent<Target>()) body->hitHeight = crouching ? settings.crouchHeight : settings.height;
}

void NpcAi::ReleaseCover() {
    if (CoverPoint* point = cover_.get()) point->Release(*this);
    cover_.reset();
}

bool NpcAi::SeekCover(bool advancing) {
    const glm::vec3& here = here_;
    const glm::vec3 eye = threat_ + glm::vec3(0.0f, THREAT_EYE, 0.0f);
    const float distance = GroundDistance(here, threat_);
    const CoverPoint* current = cover_.get();
    auto accept = [&](const CoverPoint& point) {
        if (&point == current) return false;
        const float fromThreat = GroundDistance(point.Position(), threat_);
        // Advancing: a point clearly nearer the threat, not on top of it. Ducking: not toward it.
        if (advancing) return fromThreat < distance - 2.0f && fromThreat > 4.0f;
        return fromThreat > std::min(distance, 4.0f) - 1.0f;
    };
    const glm::vec3 eyes[] = {eye};
    CoverPoint* point = CoverPoint::Nearest(here, settings.coverSearchRadius, eyes, settings.crouchHeight, this, accept);
    if (!point) return false;
    ReleaseCover();
    point->Take(*this);
    cover_ = point;
    mode_ = advancing ? Mode::Advance : Mode::TakeCover;
    moveSince_ = Time::time();
    SetCrouching(false);
    return true;
}

void NpcAi::Fight(Target* seen) {
    const double now = Time::time();
    const bool inRange = seen && GroundWithin(here_, threat_, settings.attackRange);
    const bool justHit = now - lastHitAt_ < UNDER_FIRE;
    CoverPoint* point = cover_.get();

    switch (mode_) {
        case Mode::TakeCover:
        case Mode::Advance:
            if (point) {
                if (MoveToward(point->Position(), settings.runSpeed, COVER_REACHED)) {
                    ReachCover(*point, now);
                } else if (now - moveSince_ > MOVE_TIMEOUT) {
                    ReleaseCover();
                    mode_ = Mode::Attack;
                }
                return;
            }
            // Straight in, with nothing to hide behind.
            if (inRange) {
                mode_ = Mode::Attack;
                return;
            }
            if (MoveToward(threat_, settings.runSpeed) && !seen) mode_ = Mode::Search;
            return;

        case Mode::Cover:
            if (justHit && now - lastHitAt_ < 0.05) {
                // Hit while crouched: this cover no longer covers.
                if (SeekCover(false)) return;
            }
            if (now >= coverUntil_) {
                SetCrouching(false);
                mode_ = Mode::Attack;
                peekUntil_ = now + settings.burstLength * settings.burstInterval + PEEK_MARGIN + settings.reactionTime;
            }
            return;

        case Mode::Attack:
            if (inRange) FireBursts(*seen);
            else Face(threat_);
            if (point) {
                // Peeking from cover: duck when hit or when the look is over, or move on.
                const bool burstDone = burstLeft_ <= 0 || burstLeft_ == settings.burstLength;
                if ((justHit && now - lastHitAt_ < 0.05) || (now >= peekUntil_ && burstDone && inRange)) {
                    mode_ = Mode::Cover;
                    SetCrouching(true);
                    coverUntil_ = now + settings.coverTime * engine::Random::Range(0.7f, 1.3f);
                } else if (now >= peekUntil_ && !inRange) {
                    if (!SeekCover(true)) {
                        ReleaseCover();
                        mode_ = Mode::Advance;
                    }
                }
                return;
            }
            if (justHit && SeekCover(false)) return;
            if (!inRange && now - lastSeenAt_ > 0.8) {
                if (!SeekCover(true)) mode_ = Mode::Advance;
            }
            return;

        case Mode::Search:
            if (seen) {
                if (justHit && SeekCover(false)) return;
                if (inRange) mode_ = Mode::Attack;
                else if (!SeekCover(true)) mode_ = Mode::Advance;
                return;
            }
            MoveToward(threat_, settings.runSpeed);
            if (now - threatSince_ > SEARCH_TIMEOUT) mode_ = Mode::Patrol;
            return;

        case Mode::Patrol:
            return;
    }
}

// Out of line: once per cover reached, where Fight runs every frame.
[[gnu::noinline]] void NpcAi::ReachCover(const CoverPoint& point, double now) {
    mode_ = Mode::Cover;
    SetCrouching(true);
    coverUntil_ = now + settings.coverTime * engine::Random::Range(0.7f, 1.3f);
    const glm::vec3 at = point.Position();
    engine::Trace::Emit("shooter", {{"event", "take_cover"},
                                    {"object", gameObject().name()},
                                    {"position", {at.x, at.y, at.z}},
                                    {"threatDistance", GroundDistance(at, threat_)}});
}

void NpcAi::FireBursts(Target& target) {
    Face(target.transform().position());
    if (burstLeft_ <= 0) burstLeft_ = settings.burstLength;
    if (Time::time() < nextShotTime_) return;
    Shoot(target);
    if (--burstLeft_ > 0) {
        nextShotTime_ = Time::time() + settings.burstInterval;
    } else {
        burstLeft_ = settings.burstLength;
        nextShotTime_ = Time::time() + settings.fireCooldown * engine::Random::Range(0.8f, 1.2f);
    }
}

// Every shot is a ray: a hit is aimed at the chest, a miss goes wide of the
// body, and either stops at the first crate, wall or body on its way.
void NpcAi::Shoot(Target& target) {
    ++shotsFired_;
    ++FightTally::Running().enemyShots;
    const glm::vec3 facing = transform().forward();
    const glm::vec3 muzzle = EyePosition() + glm::vec3(facing.x, 0.0f, facing.z) * (settings.radius * 0.75f);
    const glm::vec3 chest = target.transform().position() + glm::vec3(0.0f, target.hitHeight * 0.7f, 0.0f);
    const float distance = glm::distance(muzzle, chest);
    float chance = settings.accuracy * settings.accuracyFalloff / (settings.accuracyFalloff + distance);
    if (const auto* player = dynamic_cast<const PlayerController*>(&target); player && player->speed() > MOVING_SPEED)
        chance *= settings.movingAccuracy;
    // The same number of draws for a hit and a miss, so a seed replays the same fight.
    const float roll = engine::Random::value();
    const float wide = engine::Random::Range(1.6f, 4.0f) * (engine::Random::value() < 0.5f ? -1.0f : 1.0f);
    const float rise = engine::Random::Range(-0.3f, 0.5f);
    glm::vec3 aimAt = chest;
    if (roll >= chance) {
        const glm::vec3 along = chest - muzzle;
        const glm::vec3 side = glm::normalize(glm::vec3(along.z, 0.0f, -along.x) + glm::vec3(1e-6f, 0.0f, 0.0f));
        aimAt = chest + side * (target.hitRadius * wide) + glm::vec3(0.0f, rise, 0.0f);
    }
    Target* struck = nullptr;
    if (auto hit = Level::Raycast(muzzle, aimAt - muzzle, settings.sightRange + 10.0f, &gameObject())) struck = hit->target;
    const bool hitPlayer = struck && struck->side() == Side::Player;
    engine::Trace::Emit("shooter", [&] {
        return nlohmann::ordered_json{{"event", "shot"},
                                      {"object", gameObject().name()},
                                      {"side", "enemy"},
                                      {"hit", hitPlayer},
                                      {"target", hitPlayer ? nlohmann::ordered_json(struck->gameObject().name())
                                                           : nlohmann::ordered_json(nullptr)}};
    });
    if (hitPlayer) struck->ApplyDamage(settings.damage, muzzle);
}

void NpcAi::Face(const glm::vec3& point) {
    const glm::vec3& from = here_;
    const float dx = point.x - from.x;
    const float dz = point.z - from.z;
    if (dx * dx + dz * dz < 1e-8f) return;
    const glm::vec2 offset(dx, dz);
    if (!faced_ || !engine::SameBits(offset, facedOffset_)) {
        const float angle = std::atan2(dx, dz);
        if (!faced_ || !engine::SameBits(angle, facedAngle_)) {
            facing_ = glm::angleAxis(angle, glm::vec3(0, 1, 0));
            facedAngle_ = angle;
        }
        facedOffset_ = offset;
        faced_ = true;
    }
    transform().SetRotation(facing_);
}

bool NpcAi::MoveToward(const glm::vec3& point, float speed, float within) {
    engine::Transform& body = transform();
    const glm::vec3 from = here_;
    const float distance = GroundDistance(from, point);
    if (distance <= (within >= 0.0f ? within : settings.waypointRadius)) return true;
    const float step = std::min(speed * Time::deltaTime(), distance);
    const glm::vec3 direction((point.x - from.x) / distance, 0.0f, (point.z - from.z) / distance);
    Face(point);
    body.SetPosition(Level::Move(from, direction * step, settings.radius, settings.height, nearBoxes_));
    return false;
}

[[gnu::always_inline]] inline void NpcAi::Patrol() {
    const engine::Transform* group = waypointGroup.get();
    if (!group || group->childCount() == 0) return;
    const int count = group->childCount();
    if (waypoint_ < 0 || waypoint_ >= count) waypoint_ = ((firstWaypoint % count) + count) % count;
    const glm::vec3 here = here_;
    const double now = Time::time();
    bool next = MoveToward(group->GetChild(waypoint_)->position(), settings.walkSpeed);
    // Held against a crate on the way: on to the next waypoint.
    if (now >= progressCheckAt_) {
        if (GroundDistance(here, progressFrom_) < settings.walkSpeed * 0.2f) next = true;
        progressFrom_ = here;
        progressCheckAt_ = now + 1.5;
    }
    if (next) waypoint_ = (waypoint_ + 1) % count;
}

}  // namespace platform::shooter
