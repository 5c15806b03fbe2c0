// The player's frame: pause first (it must work while time stands still),
// then, while time runs and the player lives, heals, regeneration and walking.
#include "platform/shooter/PlayerController.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Behaviour.h"
#include "engine/core/Trace.h"
#include "engine/scene/Transform.h"
#include "engine/input/Input.h"
#include "engine/core/Routine.h"
#include "platform/shooter/FightTally.h"
#include "platform/shooter/Level.h"
#include "platform/shooter/ShooterKit.h"

namespace platform::shooter {

using engine::Time;

// Refills hit points to the maximum, so calling this in the middle of a fight also heals. It does
// not bring a dead player back, as dead_ is left alone.
void PlayerController::Configure(const PlayerSettings& playerSettings) {
    settings = playerSettings;
    maximumHitPoints = settings.maximumHitPoints;
    hitPoints = maximumHitPoints;
    hitRadius = settings.radius;
    hitHeight = settings.height;
}

glm::vec3 PlayerController::EyePosition() const {
    return transform().position() + glm::vec3(0.0f, crouching_ ? settings.crouchEyeHeight : settings.eyeHeight, 0.0f);
}

glm::vec3 PlayerController::MuzzlePosition() const { return EyePosition() + forward() * (settings.radius * 0.75f); }

// forward() is level and of unit length, so weighting it by the cosine and the vertical by the
// sine keeps the result at unit length. A pitch of 30 degrees gives about 0.87 ahead and 0.5 up; a
// positive pitch looks up.
glm::vec3 PlayerController::aim() const {
    const float tilt = glm::radians(pitch_);
    return forward() * std::cos(tilt) + glm::vec3(0.0f, std::sin(tilt), 0.0f);
}

glm::vec3 PlayerController::forward() const {
    glm::vec3 facing = transform().forward();
    facing.y = 0.0f;
    const float length = glm::length(facing);
    // A facing straight up or down has no level part to divide by, so +Z stands in for it.
    return length > 1e-6f ? facing / length : glm::vec3(0.0f, 0.0f, 1.0f);
}

void PlayerController::OnEnable() {
    Target::OnEnable();
    StartCoroutine(TakeInvulnerabilityFromGame());
}

// Runs again on each enable. Until the wait ends invulnerable keeps its earlier value; then the
// game's answer overwrites it, or false when there is no hook.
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
    // Must come before Walk, which picks its speed from the crouch state set here.
    Crouch();
    Walk();
    Level::TouchTriggers(*this);
}

void PlayerController::HandlePause() {
    // With pauseHidesCursor off, the pause button does nothing here.
    if (!settings.pauseHidesCursor || !engine::Input::GetButtonDown(PAUSE_INPUT)) return;
    if (Time::timeScale() > 0.0f) {
        const GameHooks& hooks = ShooterKit::Hooks();
        if (hooks.pausePressed) hooks.pausePressed();
        Time::SetTimeScale(0.0f);
        engine::Cursor::SetVisible(true);
        engine::Cursor::SetLockState(engine::CursorLockMode::None);
    } else {
        // Resuming sets the configured scale, not the one that ran before the pause.
        Time::SetTimeScale(settings.pauseTimeScale);
        engine::Cursor::SetVisible(false);
        engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
    }
}

void PlayerController::HandleHeal() {
    if (regenerating_ || !engine::Input::GetButton(HEAL_INPUT)) return;
    const GameHooks& hooks = ShooterKit::Hooks();
    // Asked last, so the game's hook is called only when the button is down and no heal is
    // running. The button may be held: once a heal ends, the next update asks for another.
    if (!hooks.takeHeal || !hooks.takeHeal()) return;
    regenerating_ = true;
    regenerationEnd_ = Time::time() + HEAL_DURATION;
    healStartHitPoints_ = hitPoints;
    engine::Trace::Emit("shooter", {{"event", "heal"}, {"object", gameObject().name()}, {"hitPoints", hitPoints}});
}

// Hit points grow only inside the window opened by HandleHeal. A hit holds the growth back for
// regenerationDelay but does not move the window's end, so that time is lost to the heal.
void PlayerController::Regenerate() {
    if (!regenerating_) return;
    if (Time::time() >= regenerationEnd_) {
        regenerating_ = false;
        // Hits during the heal can leave fewer hit points than it began with; the gain is then
        // reported as 0.
        engine::Trace::Emit("shooter", {{"event", "healed"},
                                        {"object", gameObject().name()},
                                        {"gained", std::max(0.0f, hitPoints - healStartHitPoints_)},
                                        {"hitPoints", hitPoints}});
        return;
    }
    const float cap = std::min(settings.regenerationCap, maximumHitPoints);
    // The comparison also protects a player already above the cap: with a cap of 80, 90 hit points
    // stay 90 instead of being pulled down by the min.
    if (hitPoints < cap && Time::time() - lastHitTime_ >= settings.regenerationDelay)
        hitPoints = std::min(cap, hitPoints + settings.regenerationRate * Time::deltaTime());
}

// Crouching lowers the body and the eyes at once; a crate that covers the head then stops what is aimed at it.
void PlayerController::Crouch() {
    crouching_ = engine::Input::GetButton(CROUCH_INPUT);
    hitHeight = crouching_ ? settings.crouchHeight : settings.height;
}

void PlayerController::Walk() {
    engine::Transform& body = transform();
    const float turn = std::clamp(engine::Input::GetAxis(LOOK_INPUT), -settings.maxTurnPerFrame, settings.maxTurnPerFrame);
    // The turn is multiplied on the left, so it goes round the world's vertical axis whatever the
    // body's rotation.
    if (turn != 0.0f) body.SetRotation(glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0)) * body.rotation());
    const float tilt = std::clamp(engine::Input::GetAxis(LOOK_Y_INPUT), -settings.maxTurnPerFrame, settings.maxTurnPerFrame);
    pitch_ = std::clamp(pitch_ + tilt, -settings.maxPitch, settings.maxPitch);
    // Cleared before the early return below, so standing still reads as 0. NpcAi::Shoot reads this
    // speed to lower its chance of hitting a moving player.
    speed_ = 0.0f;

    const glm::vec3 ahead = forward();
    const glm::vec3 right(ahead.z, 0.0f, -ahead.x);
    glm::vec3 stick = right * std::clamp(engine::Input::GetAxis(MOVE_X_INPUT), -1.0f, 1.0f) +
                      ahead * std::clamp(engine::Input::GetAxis(MOVE_Y_INPUT), -1.0f, 1.0f);
    const float length = glm::length(stick);
    if (length < 1e-4f) return;
    // Only a stick longer than 1 is shortened: full ahead plus full right is about 1.41 and
    // becomes 1, while a half push stays 0.5 and walks at half speed.
    if (length > 1.0f) stick /= length;
    const float speed = settings.moveSpeed * (crouching_ ? settings.crouchSpeedShare : 1.0f);
    const glm::vec3 from = body.position();
    const glm::vec3 to = Level::Move(from, stick * speed * Time::deltaTime(), settings.radius, settings.height, nearBoxes_);
    body.SetPosition(to);
    // Measured from where Level::Move actually put the body, not from what the stick asked for.
    if (Time::deltaTime() > 0.0f) speed_ = glm::length(to - from) / Time::deltaTime();
}

void PlayerController::ApplyDamage(float amount, const glm::vec3& source) {
    // Written as a negated comparison so that a NaN amount is refused along with zero and negative
    // ones.
    if (dead_ || invulnerable || !(amount > 0.0f)) return;
    hitPoints -= amount;
    lastHitTime_ = Time::time();
    ++FightTally::Running().hitsTaken;
    engine::Trace::Emit("shooter", {{"event", "player_hurt"},
                                    {"object", gameObject().name()},
                                    {"damage", amount},
                                    {"hitPoints", std::max(0.0f, hitPoints)},
                                    {"from", {source.x, source.y, source.z}}});
    if (hitPoints <= 0.0f) Die();
}

// Setting dead_ makes ApplyDamage and the rest of Update return early, so this runs once per life.
// A heal in progress is dropped without its "healed" event.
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
    // The loop ends with the last alpha still below 1, so full black is set here before the game
    // is told.
    fadeAlpha = 1.0f;
    const GameHooks& hooks = ShooterKit::Hooks();
    if (hooks.deathFadeFinished) hooks.deathFadeFinished();
}

}  // namespace platform::shooter
