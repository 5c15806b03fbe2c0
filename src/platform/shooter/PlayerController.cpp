// The player's frame: pause first (it must work while time stands still),
// then, while time runs and the player lives, heals, regeneration and walking.
#include "platform/shooter/PlayerController.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Behaviour.h"
#include "engine/runtime/Trace.h"
#include "engine/scene/Transform.h"
#include "engine/input/Input.h"
#include "platform/shooter/Level.h"
#include "platform/shooter/PlayerWeapons.h"
#include "platform/shooter/ShooterKit.h"

namespace platform::shooter {

using engine::Time;

void PlayerController::Configure(const PlayerSettings& playerSettings) {
    settings = playerSettings;
    maximumHitPoints = settings.maximumHitPoints;
    hitPoints = maximumHitPoints;
    hitRadius = settings.radius;
    hitHeight = settings.height;
}

glm::vec3 PlayerController::EyePosition() const {
    return transform().position() + glm::vec3(0.0f, settings.eyeHeight, 0.0f);
}

glm::vec3 PlayerController::forward() const {
    glm::vec3 facing = transform().forward();
    facing.y = 0.0f;
    const float length = glm::length(facing);
    return length > 1e-6f ? facing / length : glm::vec3(0.0f, 0.0f, 1.0f);
}

PlayerWeapons* PlayerController::Weapons() const { return gameObject().GetComponentInChildren<PlayerWeapons>(true); }

void PlayerController::GiveAllWeapons() {
    if (PlayerWeapons* weapons = Weapons()) weapons->GiveAllWeapons();
    else engine::Debug::LogWarning("The player has no weapons to give");
}

void PlayerController::OnEnable() {
    Target::OnEnable();
    StartCoroutine(TakeInvulnerabilityFromGame());
}

engine::Routine PlayerController::TakeInvulnerabilityFromGame() {
    co_await engine::WaitForSeconds(INVULNERABILITY_DELAY);
    const GameHooks& hooks = ShooterKit::Hooks();
    invulnerable = hooks.isTutorial ? hooks.isTutorial() : false;
}

void PlayerController::Update() {
    HandlePause();
    if (Time::timeScale() <= 0.0f || dead_) return;
    HandleHeal();
    Regenerate();
    Walk();
    TouchTriggers();
}

void PlayerController::HandlePause() {
    if (!settings.pauseHidesCursor || !engine::Input::GetButtonDown(PAUSE_BUTTON)) return;
    if (Time::timeScale() > 0.0f) {
        const GameHooks& hooks = ShooterKit::Hooks();
        if (hooks.pausePressed) hooks.pausePressed();
        Time::SetTimeScale(0.0f);
        engine::Cursor::SetVisible(true);
        engine::Cursor::SetLockState(engine::CursorLockMode::None);
    } else {
        Time::SetTimeScale(settings.pauseTimeScale);
        engine::Cursor::SetVisible(false);
        engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
    }
}

void PlayerController::HandleHeal() {
    if (regenerating_ || !engine::Input::GetButton(HEAL_BUTTON)) return;
    const GameHooks& hooks = ShooterKit::Hooks();
    if (!hooks.takeHeal || !hooks.takeHeal()) return;
    regenerating_ = true;
    regenerationEnd_ = Time::time() + HEAL_DURATION;
}

void PlayerController::Regenerate() {
    if (!regenerating_) return;
    if (Time::time() >= regenerationEnd_) {
        regenerating_ = false;
        return;
    }
    const float cap = std::min(settings.regenerationCap, maximumHitPoints);
    if (hitPoints < cap && Time::time() - lastHitTime_ >= settings.regenerationDelay)
        hitPoints = std::min(cap, hitPoints + settings.regenerationRate * Time::deltaTime());
}

void PlayerController::Walk() {
    engine::Transform& body = transform();
    const float turn = std::clamp(engine::Input::GetAxis(LOOK_AXIS), -settings.maxTurnPerFrame, settings.maxTurnPerFrame);
    if (turn != 0.0f) body.SetRotation(glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0)) * body.rotation());

    const glm::vec3 ahead = forward();
    const glm::vec3 right(ahead.z, 0.0f, -ahead.x);
    glm::vec3 stick = right * std::clamp(engine::Input::GetAxis(MOVE_X_AXIS), -1.0f, 1.0f) +
                      ahead * std::clamp(engine::Input::GetAxis(MOVE_Y_AXIS), -1.0f, 1.0f);
    const float length = glm::length(stick);
    if (length < 1e-4f) return;
    if (length > 1.0f) stick /= length;
    const glm::vec3 delta = stick * settings.moveSpeed * Time::deltaTime();
    body.SetPosition(Level::Move(body.position(), delta, settings.radius, settings.height));
}

void PlayerController::ApplyDamage(float amount, const glm::vec3& source) {
    if (dead_ || invulnerable || !(amount > 0.0f)) return;
    hitPoints -= amount;
    lastHitTime_ = Time::time();
    if (hitPoints <= 0.0f) Die();
}

void PlayerController::Die() {
    hitPoints = 0.0f;
    dead_ = true;
    regenerating_ = false;
    engine::Trace::Emit("shooter", {{"event", "player_death"}, {"object", gameObject().name()}});
    StartCoroutine(FadeToBlack());
}

engine::Routine PlayerController::FadeToBlack() {
    const double start = Time::time();
    while (Time::time() - start < DEATH_FADE_TIME) {
        fadeAlpha = static_cast<float>((Time::time() - start) / DEATH_FADE_TIME);
        co_await engine::NextFrame();
    }
    fadeAlpha = 1.0f;
    const GameHooks& hooks = ShooterKit::Hooks();
    if (hooks.deathFadeFinished) hooks.deathFadeFinished();
}

}  // namespace platform::shooter
