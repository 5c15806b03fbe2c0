// Plays the player the way a person would, through the engine's input only:
// turns to the nearest living enemy, walks until it has a clear shot in
// range, fires, reloads when the clip is empty, heals when low. It reads
// the scene as a player reads the screen and never calls the kit.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Behaviour.h"

namespace platform::shooter {

class NpcHealth;
class PlayerController;

class Autopilot : public engine::Behaviour {
public:
    /// The player to drive; the controller on this object when not set.
    engine::Ref<PlayerController> player;
    /// Heals when hit points fall to this fraction of the maximum.
    float healBelow = 0.45f;
    /// Share of the aim error turned each frame (below 1, so the one frame of input lag cannot make it swing).
    float turnGain = 0.5f;
    /// Fights from within this share of the weapon's range.
    float engageShare = 0.8f;

    void Update() override;
    void OnDisable() override;

private:
    PlayerController* Player();
    NpcHealth* ChooseEnemy(const PlayerController& self) const;
    void Tap(const char* button);
    void ReleaseTaps();
    void ReleaseAll();
    float Strafe(const glm::vec3& position, bool walking);

    std::vector<std::string> tapped_;  // pressed last frame, released this one
    double nextHealTap_ = 0;
    double nextSwitchTap_ = 0;
    double progressCheckAt_ = 0;
    glm::vec3 progressFrom_{0.0f};
    double strafeUntil_ = 0;
    float strafeSide_ = 1.0f;
};

}  // namespace platform::shooter
