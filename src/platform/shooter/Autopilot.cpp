// One decision a frame, fed to the input for the next sampled frame. Taps
// are held for one frame and released in the next, so each is seen as one press.
#include "platform/shooter/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/runtime/Engine.h"
#include "engine/Behaviour.h"
#include "engine/input/Input.h"
#include "platform/shooter/Level.h"
#include "platform/shooter/NpcHealth.h"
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

}  // namespace

PlayerController* Autopilot::Player() {
    if (!player) player = GetComponent<PlayerController>();
    return player.get();
}

void Autopilot::Tap(const char* button) {
    Feed().SetButton(button, true);
    tapped_.emplace_back(button);
}

void Autopilot::ReleaseTaps() {
    for (const std::string& button : tapped_) Feed().SetButton(button, false);
    tapped_.clear();
}

void Autopilot::ReleaseAll() {
    ReleaseTaps();
    engine::InputState& input = Feed();
    input.SetButton(PlayerWeapons::FIRE_BUTTON, false);
    input.SetAxis(PlayerController::MOVE_X_AXIS, 0.0f);
    input.SetAxis(PlayerController::MOVE_Y_AXIS, 0.0f);
    input.SetAxis(PlayerController::LOOK_AXIS, 0.0f);
}

void Autopilot::OnDisable() {
    if (engine::Engine::HasCurrent()) ReleaseAll();
}

NpcHealth* Autopilot::ChooseEnemy(const PlayerController& self) const {
    // The nearest enemy in clear sight, else the nearest of all.
    const glm::vec3 eye = self.EyePosition();
    NpcHealth* nearestSeen = nullptr;
    NpcHealth* nearest = nullptr;
    float seenDistance = std::numeric_limits<float>::max();
    float distance = std::numeric_limits<float>::max();
    for (Target* target : Level::Targets()) {
        auto* enemy = dynamic_cast<NpcHealth*>(target);
        if (!enemy || !enemy->IsAlive()) continue;
        const float d = glm::distance(eye, enemy->Center());
        if (d < distance) {
            distance = d;
            nearest = enemy;
        }
        if (d < seenDistance && Level::LineOfSight(eye, enemy->Center())) {
            seenDistance = d;
            nearestSeen = enemy;
        }
    }
    return nearestSeen ? nearestSeen : nearest;
}

float Autopilot::Strafe(const glm::vec3& position, bool walking) {
    const double now = Time::time();
    if (now >= progressCheckAt_) {
        const float moved = std::hypot(position.x - progressFrom_.x, position.z - progressFrom_.z);
        if (walking && now >= strafeUntil_ && moved < PROGRESS_MIN) {
            strafeSide_ = -strafeSide_;
            strafeUntil_ = now + STRAFE_TIME;
        }
        progressFrom_ = position;
        progressCheckAt_ = now + PROGRESS_INTERVAL;
    }
    return walking && now < strafeUntil_ ? strafeSide_ : 0.0f;
}

void Autopilot::Update() {
    ReleaseTaps();
    PlayerController* self = Player();
    if (!self || self->dead()) {
        ReleaseAll();
        return;
    }
    if (Time::timeScale() <= 0.0f) return;
    engine::InputState& input = Feed();
    const double now = Time::time();

    // Heal first: staying alive matters more than the next kill.
    if (self->hitPoints <= healBelow * self->maximumHitPoints && !self->regenerating() && now >= nextHealTap_) {
        Tap(PlayerController::HEAL_BUTTON);
        nextHealTap_ = now + 1.0;
    }

    NpcHealth* enemy = ChooseEnemy(*self);
    if (!enemy) {
        input.SetButton(PlayerWeapons::FIRE_BUTTON, false);
        input.SetAxis(PlayerController::MOVE_X_AXIS, 0.0f);
        input.SetAxis(PlayerController::MOVE_Y_AXIS, 0.0f);
        input.SetAxis(PlayerController::LOOK_AXIS, 0.0f);
        return;
    }

    const glm::vec3 eye = self->EyePosition();
    glm::vec3 toEnemy = enemy->Center() - eye;
    toEnemy.y = 0.0f;
    const float distance = glm::length(toEnemy);
    const float error = WrapDegrees(YawDegrees(toEnemy) - YawDegrees(self->forward()));
    const float maxTurn = self->settings.maxTurnPerFrame;
    input.SetAxis(PlayerController::LOOK_AXIS, std::clamp(error * turnGain, -maxTurn, maxTurn));

    const PlayerWeapons* weapons = self->Weapons();
    const Weapon* weapon = weapons ? weapons->CurrentWeapon() : nullptr;
    const bool gun = weapon && !weapon->settings.thrown;
    const float range = gun ? weapon->settings.range * engageShare : 0.0f;
    bool clearShot = false;
    if (gun && distance > 1e-3f && distance <= range) {
        const auto hit = Level::Raycast(eye, toEnemy, range, &self->gameObject());
        clearShot = hit && hit->target == enemy;
    }
    const float tolerance = distance > 1e-3f ? glm::degrees(std::atan(enemy->hitRadius * 0.7f / distance)) : 180.0f;
    const bool aimed = std::abs(error) <= std::max(1.0f, tolerance);

    const bool empty = gun && weapon->loadedRounds <= 0;
    input.SetButton(PlayerWeapons::FIRE_BUTTON, clearShot && aimed && !empty && !weapons->reloading());
    if (empty && weapon->ammo > 0 && !weapons->reloading()) Tap(PlayerWeapons::RELOAD_BUTTON);
    if ((!gun || (empty && weapon->ammo <= 0)) && now >= nextSwitchTap_) {
        Tap(PlayerWeapons::NEXT_WEAPON_BUTTON);
        nextSwitchTap_ = now + 1.0;
    }

    const bool walking = !clearShot && std::abs(error) < 60.0f;
    input.SetAxis(PlayerController::MOVE_Y_AXIS, walking ? 1.0f : 0.0f);
    input.SetAxis(PlayerController::MOVE_X_AXIS, Strafe(self->transform().position(), walking));
}

}  // namespace platform::shooter
