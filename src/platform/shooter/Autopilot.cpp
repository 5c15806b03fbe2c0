// One decision a frame, fed to the input for the next sampled frame. Taps
// are held for one frame and released in the next, so each is seen as one
// press; the crouch and the fire button are held as long as they are wanted.
#include "platform/shooter/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <glm/geometric.hpp>

#include "engine/runtime/Engine.h"
#include "engine/Behaviour.h"
#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "platform/shooter/CoverPoint.h"
#include "platform/shooter/Grenade.h"
#include "platform/shooter/Level.h"
#include "platform/shooter/NpcAi.h"
#include "platform/shooter/NpcHealth.h"
#include "platform/shooter/Pickup.h"
#include "platform/shooter/PlayerController.h"
#include "platform/shooter/PlayerWeapons.h"
#include "platform/shooter/Weapon.h"

namespace platform::shooter {

using engine::Time;

namespace {

engine::InputState& Feed() { return engine::Engine::Current().input(); }

float YawDegrees(const glm::vec3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

float WrapDegrees(float angle) {
    angle = std::fmod(angle + 180.0f, 360.0f);
    if (angle < 0.0f) angle += 360.0f;
    return angle - 180.0f;
}

// Walking stalls against a crate when heading straight into its face; a
// sideways step now and then gets round it.
constexpr double PROGRESS_INTERVAL = 0.5;
constexpr float PROGRESS_MIN = 0.25f;
constexpr double STRAFE_TIME = 0.8;
/// As far as it makes out an enemy on the screen.
constexpr float SIGHT = 45.0f;
/// Enemies this near count when choosing where to hide.
constexpr float THREAT_RANGE = 30.0f;
/// Where it takes an enemy's eyes to be.
constexpr float ENEMY_EYE = 1.6f;
/// Standing on a cover point means within this of it.
constexpr float AT_COVER = 0.3f;
/// A cover point not reached in this time is given up once nobody is in its sights: it walks
/// straight at it, and a crate whose far side it is can hold it for ever, its sideways steps
/// too short to take it round, while an enemy out of its reach waits too.
constexpr double COVER_TIMEOUT = 7.0;
/// The point given up is passed over this long, time to fight from elsewhere.
constexpr double UNREACHABLE_TIME = 15.0;
/// A cover point no nearer than this to any enemy.
constexpr float COVER_KEEP_OFF = 5.0f;
/// Hurt this recently, it is under fire.
constexpr double UNDER_FIRE = 1.2;
/// Throws land no nearer than this, clear of its own blast.
constexpr float MIN_THROW = 7.0f;
constexpr float MAX_THROW_PITCH = 40.0f;
constexpr float MIN_THROW_PITCH = -15.0f;

glm::vec3 Tilted(const glm::vec3& flat, float pitchDegrees) {
    const float tilt = glm::radians(pitchDegrees);
    return flat * std::cos(tilt) + glm::vec3(0.0f, std::sin(tilt), 0.0f);
}

}  // namespace

PlayerController* Autopilot::Player() {
    if (!player) player = GetComponent<PlayerController>();
    return player.get();
}

void Autopilot::Tap(engine::InputId button) {
    Feed().SetButton(button, true);
    tapped_.push_back(button);
}

void Autopilot::ReleaseTaps() {
    for (engine::InputId button : tapped_) Feed().SetButton(button, false);
    tapped_.clear();
}

void Autopilot::Stop() {
    engine::InputState& input = Feed();
    input.SetAxis(PlayerController::MOVE_X_INPUT, 0.0f);
    input.SetAxis(PlayerController::MOVE_Y_INPUT, 0.0f);
}

void Autopilot::ReleaseAll() {
    ReleaseTaps();
    engine::InputState& input = Feed();
    input.SetButton(PlayerWeapons::FIRE_INPUT, false);
    input.SetButton(PlayerController::CROUCH_INPUT, false);
    Stop();
    input.SetAxis(PlayerController::LOOK_INPUT, 0.0f);
    input.SetAxis(PlayerController::LOOK_Y_INPUT, 0.0f);
}

void Autopilot::OnDisable() {
    TakePoint(nullptr);
    if (engine::Engine::HasCurrent()) ReleaseAll();
}

void Autopilot::TakePoint(CoverPoint* point) {
    CoverPoint* held = cover_.get();
    if (held && held != point) held->Release(*this);
    if (point != held) coverSince_ = Time::time();
    cover_ = point;
    if (point) point->Take(*this);
}

const std::vector<Autopilot::Seen>& Autopilot::LookAround(const PlayerController& self) {
    // What it would see standing: crouched it remembers what it saw a moment ago.
    const glm::vec3 eye = self.transform().position() + glm::vec3(0.0f, self.settings.eyeHeight, 0.0f);
    seenKeys_.clear();
    for (Target* target : Level::TargetsNow()) {
        auto* enemy = engine::ComponentCast<NpcHealth>(target);
        if (!enemy || !enemy->IsAlive()) continue;
        seenKeys_.push_back({GroundDistance(eye, enemy->transform().position()), enemy});
    }
    // Small keys sort faster than whole entries. std::sort's moves follow from its comparisons
    // alone, and these compare as the entries would, so the order (of equal distances too) is theirs.
    std::sort(seenKeys_.begin(), seenKeys_.end(), [](const SeenKey& a, const SeenKey& b) { return a.distance < b.distance; });
    seen_.clear();
    for (const SeenKey& key : seenKeys_) {
        const glm::vec3 feet = key.enemy->transform().position();
        Seen& entry = seen_.emplace_back();
        entry.enemy = key.enemy;
        entry.chest = feet + glm::vec3(0.0f, key.enemy->hitHeight * 0.7f, 0.0f);
        entry.head = feet + glm::vec3(0.0f, key.enemy->hitHeight * 0.9f, 0.0f);
        entry.eye = eye;
        entry.distance = key.distance;
    }
    return seen_;
}

// Asked within the frame's Update that looked around, while nothing has moved since.
bool Autopilot::Seen::visible() const {
    if (visible_ < 0)
        visible_ = distance <= SIGHT && Level::LineOfSight(eye, chest) && Level::LineOfSight(eye, head) ? 1 : 0;
    return visible_ == 1;
}

bool Autopilot::AimAt(const PlayerController& self, const glm::vec3& point, float tolerance, float pitchOffset) {
    const glm::vec3 to = point - self.MuzzlePosition();
    const float yawError = WrapDegrees(YawDegrees(to) - YawDegrees(self.forward()));
    const float wantedPitch = glm::degrees(std::atan2(to.y, GroundDistance(glm::vec3(0.0f), to))) + pitchOffset;
    const float pitchError = wantedPitch - self.pitch();
    const float maxTurn = self.settings.maxTurnPerFrame;
    engine::InputState& input = Feed();
    input.SetAxis(PlayerController::LOOK_INPUT, std::clamp(yawError * turnGain, -maxTurn, maxTurn));
    input.SetAxis(PlayerController::LOOK_Y_INPUT, std::clamp(pitchError * turnGain, -maxTurn, maxTurn));
    return std::abs(yawError) <= tolerance && std::abs(pitchError) <= tolerance;
}

float Autopilot::Unstick(const glm::vec3& position, bool walking) {
    const double now = Time::time();
    if (now >= progressCheckAt_) {
        const float moved = GroundDistance(position, progressFrom_);
        if (walking && now >= strafeUntil_ && moved < PROGRESS_MIN) {
            strafeSide_ = -strafeSide_;
            strafeUntil_ = now + STRAFE_TIME;
        }
        progressFrom_ = position;
        progressCheckAt_ = now + PROGRESS_INTERVAL;
    }
    return walking && now < strafeUntil_ ? strafeSide_ : 0.0f;
}

bool Autopilot::WalkTo(const PlayerController& self, const glm::vec3& point, float within) {
    const glm::vec3 at = self.transform().position();
    const float distance = GroundDistance(at, point);
    if (distance <= within) {
        Stop();
        Unstick(at, false);
        return true;
    }
    // The stick is relative to the facing, so it can walk one way and look another.
    const glm::vec3 way((point.x - at.x) / distance, 0.0f, (point.z - at.z) / distance);
    const glm::vec3 ahead = self.forward();
    const glm::vec3 right(ahead.z, 0.0f, -ahead.x);
    // Slow down over the last steps so as not to walk past the point.
    const float step = self.settings.moveSpeed * std::max(Time::deltaTime(), 1e-3f);
    const float push = std::min(1.0f, distance / (2.0f * step));
    const float sideways = Unstick(at, true);
    engine::InputState& input = Feed();
    input.SetAxis(PlayerController::MOVE_Y_INPUT, glm::dot(way, ahead) * push);
    input.SetAxis(PlayerController::MOVE_X_INPUT, std::clamp(glm::dot(way, right) * push + sideways, -1.0f, 1.0f));
    return false;
}

CoverPoint* Autopilot::FindCover(const PlayerController& self, const std::vector<Seen>& enemies, bool advancing) const {
    const glm::vec3 at = self.transform().position();
    std::vector<glm::vec3> threats;
    for (const Seen& seen : enemies)
        if (seen.distance <= THREAT_RANGE) threats.push_back(seen.enemy->transform().position() + glm::vec3(0, ENEMY_EYE, 0));
    const glm::vec3 nearest = enemies.front().enemy->transform().position();
    const float distance = GroundDistance(at, nearest);
    const CoverPoint* current = cover_.get();
    const CoverPoint* unreachable = Time::time() < unreachableUntil_ ? unreachable_.get() : nullptr;
    auto accept = [&](const CoverPoint& point) {
        if (&point == unreachable) return false;
        const glm::vec3 spot = point.Position();
        for (const Seen& seen : enemies)
            if (GroundDistance(spot, seen.enemy->transform().position()) < COVER_KEEP_OFF) return false;
        if (advancing) return &point != current && GroundDistance(spot, nearest) < distance - 3.0f;
        return true;
    };
    return CoverPoint::Nearest(at, advancing ? coverRadius * 1.5f : coverRadius, threats,
                               self.settings.crouchHeight, this, accept);
}

bool Autopilot::PlanThrow(const PlayerController& self, const std::vector<Seen>& enemies) {
    const PlayerWeapons* weapons = self.Weapons();
    const Weapon* stock = weapons ? weapons->WeaponAt(weapons->ThrownSlot()) : nullptr;
    if (!stock || stock->ammo < 1) return false;
    const GrenadeSettings& grenade = weapons->grenade;
    const float height = self.settings.eyeHeight;
    const float reach = Grenade::ThrowDistance(grenade, Tilted(self.forward(), MAX_THROW_PITCH), height);
    const Seen* best = nullptr;
    int bestGroup = 0;
    for (const Seen& seen : enemies) {
        if (seen.distance < MIN_THROW || seen.distance > reach) continue;
        const glm::vec3 at = seen.enemy->transform().position();
        int group = 0;
        for (const Seen& other : enemies) group += GroundDistance(at, other.enemy->transform().position()) <= groupRadius;
        const NpcAi* ai = seen.enemy->GetComponent<NpcAi>();
        const bool hiding = ai && ai->crouching() && !seen.visible();
        const bool worth = hiding || (group >= groupSize && seen.visible());
        if (!worth) continue;
        const int score = group + (hiding ? 1 : 0);
        if (score > bestGroup) {
            best = &seen;
            bestGroup = score;
        }
    }
    if (!best) return false;
    const glm::vec3 from = self.transform().position();
    glm::vec3 target = best->enemy->transform().position();
    // At one who hides: a little beyond, so it drops on his side of the crate.
    const glm::vec3 way = glm::normalize(glm::vec3(target.x - from.x, 0.0f, target.z - from.z));
    if (!best->visible()) target += way * 0.6f;
    const float distance = GroundDistance(from, target) - 0.5f;  // the throw leaves half a metre ahead
    float low = MIN_THROW_PITCH;
    float high = MAX_THROW_PITCH;
    for (int i = 0; i < 24; ++i) {
        const float mid = (low + high) * 0.5f;
        if (Grenade::ThrowDistance(grenade, Tilted(way, mid), height) < distance) low = mid;
        else high = mid;
    }
    throwAt_ = target;
    throwPitch_ = (low + high) * 0.5f;
    return true;
}

bool Autopilot::PlanPickup(const PlayerController& self, const std::vector<Seen>& enemies) {
    const std::vector<Pickup*> pickups = Pickup::All();
    if (pickups.empty()) return false;
    if (self.hitPoints < 0.35f * self.maximumHitPoints) return false;
    const glm::vec3 at = pickups.front()->transform().position();
    for (const Seen& seen : enemies)
        if (GroundDistance(at, seen.enemy->transform().position()) < pickupSafeDistance) return false;
    pickupAt_ = at;
    return true;
}

void Autopilot::Update() {
    ReleaseTaps();
    PlayerController* self = Player();
    if (!self || self->dead()) {
        TakePoint(nullptr);
        ReleaseAll();
        return;
    }
    if (Time::timeScale() <= 0.0f) return;
    engine::InputState& input = Feed();
    const double now = Time::time();
    const float hitPoints = self->hitPoints;
    if (lastHitPoints_ >= 0.0f && hitPoints < lastHitPoints_ - 0.01f) lastHurtAt_ = now;
    lastHitPoints_ = hitPoints;
    const bool underFire = now - lastHurtAt_ < UNDER_FIRE;
    const bool hurt = hitPoints <= healBelow * self->maximumHitPoints;

    // Heal when hurt and out of fire, or at once when it is that or death.
    if (hurt && !self->regenerating() && now >= nextHealTap_ &&
        (!underFire || hitPoints < 0.25f * self->maximumHitPoints)) {
        Tap(PlayerController::HEAL_INPUT);
        nextHealTap_ = now + 1.0;
    }

    const PlayerWeapons* weapons = self->Weapons();
    const Weapon* weapon = weapons ? weapons->CurrentWeapon() : nullptr;
    const bool gun = weapon && !weapon->settings.thrown();
    const bool reloading = weapons && weapons->reloading();
    const bool empty = gun && weapon->loadedRounds <= 0;
    // Widened: a clip as large as the game data may give would overflow the product.
    const bool low = gun && weapon->loadedRounds < static_cast<long long>(weapon->settings.clipSize) * 3 / 10;
    if ((!gun || (empty && weapon->ammo <= 0)) && now >= nextSwitchTap_) {
        Tap(PlayerWeapons::NEXT_WEAPON_INPUT);
        nextSwitchTap_ = now + 1.0;
    }
    if (empty && gun && weapon->ammo > 0 && !reloading) Tap(PlayerWeapons::RELOAD_INPUT);

    const std::vector<Seen>& enemies = LookAround(*self);
    if (enemies.empty() && Pickup::All().empty()) {
        input.SetButton(PlayerWeapons::FIRE_INPUT, false);
        input.SetButton(PlayerController::CROUCH_INPUT, false);
        input.SetAxis(PlayerController::LOOK_INPUT, 0.0f);
        input.SetAxis(PlayerController::LOOK_Y_INPUT, 0.0f);
        Stop();
        mode_ = Mode::Advance;
        return;
    }
    const float engage = gun ? std::min(weapon->settings.range * engageShare, engageDistance) : 0.0f;
    const Seen* target = nullptr;
    for (const Seen& seen : enemies)
        if (seen.distance <= engage && seen.visible()) {
            target = &seen;
            break;
        }
    const glm::vec3 at = self->transform().position();

    // Fires at the target when aimed and nothing stands in the way.
    auto fireAt = [&](const Seen& seen) {
        const float tolerance = std::max(1.0f, glm::degrees(std::atan(seen.enemy->hitRadius * 0.7f / std::max(seen.distance, 0.1f))));
        const bool aimed = AimAt(*self, seen.chest, tolerance);
        bool clear = false;
        if (gun && aimed) {
            const glm::vec3 muzzle = self->MuzzlePosition();
            const auto hit = Level::Raycast(muzzle, seen.chest - muzzle, weapon->settings.range, &self->gameObject());
            // Another enemy in the line of fire is as good a shot: holding fire for the one
            // behind it (two standing on one spot, say) would wait for ever.
            clear = hit && hit->target && (hit->target == seen.enemy || hit->target->side() == Side::Enemy);
        }
        // A single-shot gun fires on a press: the trigger is let go every other frame.
        const bool want = clear && !empty && !reloading;
        const bool press = want && !(weapon->settings.kind == WeaponKind::SingleShot && pulledLastFrame_);
        pulledLastFrame_ = press;
        input.SetButton(PlayerWeapons::FIRE_INPUT, press);
        if (clear) lastClearShotAt_ = now;
    };
    auto holdFire = [&] { input.SetButton(PlayerWeapons::FIRE_INPUT, false); };

    // A throw being lined up: stand, turn, tilt, let go.
    if (mode_ == Mode::Throw) {
        holdFire();
        Stop();
        input.SetButton(PlayerController::CROUCH_INPUT, false);
        const glm::vec3 flat(throwAt_.x, self->MuzzlePosition().y, throwAt_.z);
        const bool aimed = AimAt(*self, flat, 1.5f, throwPitch_);
        if (aimed && !self->crouching()) {
            Tap(PlayerWeapons::GRENADE_INPUT);
            nextThrowAt_ = now + throwInterval;
            mode_ = Mode::Hide;
            phaseUntil_ = now + hideTime;
        } else if (now >= throwUntil_) {
            nextThrowAt_ = now + 1.0;
            mode_ = Mode::Hide;
        }
        return;
    }
    if (now >= nextThrowAt_ && !reloading && PlanThrow(*self, enemies)) {
        mode_ = Mode::Throw;
        throwUntil_ = now + 1.5;
        holdFire();
        return;
    }

    // A pickup in reach and nobody near it: go and get it, shooting on the way.
    if (PlanPickup(*self, enemies)) {
        mode_ = Mode::Pickup;
        TakePoint(nullptr);
        input.SetButton(PlayerController::CROUCH_INPUT, false);
        const glm::vec3 goal = pickupAt_;
        if (target) fireAt(*target);
        else {
            holdFire();
            AimAt(*self, glm::vec3(goal.x, self->MuzzlePosition().y, goal.z), 180.0f);
        }
        WalkTo(*self, goal, 0.1f);
        return;
    }
    if (mode_ == Mode::Pickup) mode_ = Mode::Advance;
    if (enemies.empty()) {
        holdFire();
        Stop();
        return;
    }

    // Keep a cover point that still hides it; look for another twice a second.
    CoverPoint* point = cover_.get();
    if (now >= nextCoverSearch_) {
        nextCoverSearch_ = now + 0.5;
        std::vector<glm::vec3> threats;
        for (const Seen& seen : enemies)
            if (seen.distance <= THREAT_RANGE) threats.push_back(seen.enemy->transform().position() + glm::vec3(0, ENEMY_EYE, 0));
        const bool stillHides = point && std::all_of(threats.begin(), threats.end(), [&](const glm::vec3& eye) {
            return point->Hides(eye, self->settings.crouchHeight);
        });
        if (!stillHides) {
            point = FindCover(*self, enemies, target == nullptr);
            if (!point && !target && cover_) point = cover_.get();  // nowhere better to go: stay
            TakePoint(point);
        }
    }
    const bool atCover = point && GroundDistance(at, point->Position()) <= AT_COVER;
    const bool mustHide = reloading || empty || self->regenerating() || (hurt && underFire);
    if (atCover) coverSince_ = now;
    else if (point && !target && now - coverSince_ > COVER_TIMEOUT) {
        unreachable_ = point;
        unreachableUntil_ = now + UNREACHABLE_TIME;
        TakePoint(nullptr);
        point = nullptr;
    }

    if (!atCover) {
        mode_ = Mode::Advance;
        input.SetButton(PlayerController::CROUCH_INPUT, false);
        const Seen& nearest = enemies.front();
        if (target) fireAt(*target);
        else {
            holdFire();
            const glm::vec3 look = point ? point->Position() : nearest.enemy->transform().position();
            AimAt(*self, glm::vec3(look.x, self->MuzzlePosition().y, look.z), 180.0f);
        }
        if (point) WalkTo(*self, point->Position(), AT_COVER * 0.5f);
        else if (!target) WalkTo(*self, nearest.enemy->transform().position(), std::max(4.0f, engage * 0.5f));
        else Stop();  // in the open with an enemy in sight and nowhere to hide: stand and shoot
        return;
    }

    Stop();
    if (mode_ == Mode::Advance) {
        // Just arrived: a moment down before the first look.
        mode_ = Mode::Hide;
        phaseUntil_ = now + hideTime * 0.5f;
    }
    if (mustHide || (mode_ == Mode::Hide && now < phaseUntil_)) {
        if (mode_ != Mode::Hide) phaseUntil_ = now + hideTime;
        mode_ = Mode::Hide;
        input.SetButton(PlayerController::CROUCH_INPUT, true);
        holdFire();
        if (low && !reloading && weapon->ammo > 0) Tap(PlayerWeapons::RELOAD_INPUT);
        // Keep facing the nearest, so the peek is quick.
        AimAt(*self, enemies.front().chest, 180.0f);
        return;
    }
    if (mode_ == Mode::Hide || mode_ == Mode::Throw) {
        mode_ = Mode::Peek;
        phaseUntil_ = now + peekTime;
        peekStartHitPoints_ = hitPoints;
    }
    input.SetButton(PlayerController::CROUCH_INPUT, false);
    if (target) fireAt(*target);
    else {
        holdFire();
        AimAt(*self, enemies.front().chest, 180.0f);
    }
    const double peekStart = phaseUntil_ - peekTime;
    if (!target || (now > peekStart + 1.2 && lastClearShotAt_ < peekStart)) {
        if (now >= peekStart + 0.4) {
            // Nobody to shoot from here: on to cover nearer the enemy.
            if (CoverPoint* next = FindCover(*self, enemies, true)) TakePoint(next);
            else TakePoint(nullptr);
            mode_ = Mode::Advance;
            return;
        }
    }
    if (hitPoints < peekStartHitPoints_ - duckAfterLoss || now >= phaseUntil_) {
        mode_ = Mode::Hide;
        phaseUntil_ = now + hideTime;
    }
}

}  // namespace platform::shooter
