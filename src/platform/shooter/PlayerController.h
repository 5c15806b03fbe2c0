// The first-person player: hit points, heals and regeneration, the death
// fade, and walking and turning on the ground plane from the input's axes.
// Reads the touch buttons "Pause", "Heal" and "Crouch" (held) and the axes
// "Horizontal", "Vertical" (sticks, -1..1), "Look X" and "Look Y" (degrees
// per frame: turning, and tilting the aim).
#pragma once

#include <limits>

#include "engine/core/Routine.h"
#include "engine/input/Input.h"
#include "platform/shooter/ShooterSettings.h"
#include "platform/shooter/Target.h"

namespace platform::shooter {

class PlayerWeapons;

class PlayerController final : public Target {
public:
    static constexpr const char* PAUSE_BUTTON = "Pause";
    static constexpr const char* HEAL_BUTTON = "Heal";
    static constexpr const char* MOVE_X_AXIS = "Horizontal";
    static constexpr const char* MOVE_Y_AXIS = "Vertical";
    static constexpr const char* LOOK_AXIS = "Look X";
    static constexpr const char* LOOK_Y_AXIS = "Look Y";
    static constexpr const char* CROUCH_BUTTON = "Crouch";
    // The same by number: they are read every frame.
    static inline const engine::InputId PAUSE_INPUT = engine::InputId::Of(PAUSE_BUTTON);
    static inline const engine::InputId HEAL_INPUT = engine::InputId::Of(HEAL_BUTTON);
    static inline const engine::InputId MOVE_X_INPUT = engine::InputId::Of(MOVE_X_AXIS);
    static inline const engine::InputId MOVE_Y_INPUT = engine::InputId::Of(MOVE_Y_AXIS);
    static inline const engine::InputId LOOK_INPUT = engine::InputId::Of(LOOK_AXIS);
    static inline const engine::InputId LOOK_Y_INPUT = engine::InputId::Of(LOOK_Y_AXIS);
    static inline const engine::InputId CROUCH_INPUT = engine::InputId::Of(CROUCH_BUTTON);

    /// Set from the kit's settings by whoever builds the player.
    PlayerSettings settings;
    float hitPoints = 100.0f;
    float maximumHitPoints = 100.0f;
    /// While set, hits do nothing.
    bool invulnerable = false;
    /// How far the death fade has gone: 0 clear, 1 black.
    float fadeAlpha = 0.0f;

    Side side() const override { return Side::Player; }
    void ApplyDamage(float amount, const glm::vec3& source) override;

    /// True while a heal regenerates.
    bool regenerating() const { return regenerating_; }
    /// Where the eyes are (lower while crouching).
    glm::vec3 EyePosition() const;
    /// Where shots leave from: the weapon, at eye height just ahead of the body.
    glm::vec3 MuzzlePosition() const;
    /// The facing on the ground plane: where walking forward goes.
    glm::vec3 forward() const;
    /// The facing tilted by the aim's pitch: where shots and throws go.
    glm::vec3 aim() const;
    /// The aim's tilt in degrees, up positive.
    float pitch() const { return pitch_; }
    bool crouching() const { return crouching_; }
    /// Metres per second moved in the last frame.
    float speed() const { return speed_; }
    /// The weapons this player carries (on its object or below), or nullptr.
    /// This and GiveAllWeapons are defined with PlayerWeapons.
    PlayerWeapons* Weapons() const;
    /// Gives every weapon with full ammunition (through the player's weapons).
    void GiveAllWeapons();

    /// Takes the settings and starts at full health with the body's size from them.
    void Configure(const PlayerSettings& playerSettings);

    void OnEnable() override;
    void Update() override;

private:
    void HandlePause();
    void HandleHeal();
    void Regenerate();
    void Walk();
    void Die();
    engine::Routine TakeInvulnerabilityFromGame();
    engine::Routine FadeToBlack();

    void Crouch();

    mutable engine::Ref<PlayerWeapons> weapons_;  // found once, looked up again when gone
    bool crouching_ = false;
    float pitch_ = 0.0f;
    float speed_ = 0.0f;
    float healStartHitPoints_ = 0.0f;
    bool regenerating_ = false;
    double regenerationEnd_ = 0;
    double lastHitTime_ = -std::numeric_limits<double>::infinity();
    NearBoxes nearBoxes_;  // the obstacles around where it walks
};

}  // namespace platform::shooter
