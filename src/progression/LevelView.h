// One button of the level grid. Its level is its object's name; it is locked
// (not interactable, number hidden) while that level is above the unlocked one,
// which it checks again each time the grid is shown.
#pragma once

#include "engine/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace progression {

class LevelView : public engine::Behaviour {
public:
    engine::Ref<engine::Text> levelNumberLabel;
    /// Parsed from the object's name; 0 when the name is not a level number.
    int levelNumber = 0;
    engine::Ref<engine::Button> button;

    void OnLevelSelected();
    void UpdateLockedStatus();

    /// The highest level the player may choose; a stored value below 1 reads as 1.
    static int UnlockedLevel();

    void Awake() override;
    void OnEnable() override;

private:
    bool labelled_ = false;
};

/// The line over the level grid that says where the player is: the grid ends at its last level, but
/// the mission counter goes on, and with it the enemies' numbers and toughness; past the last level
/// every mission is fought there, and this line says so.
class MissionProgressLabel : public engine::Behaviour {
public:
    engine::Ref<engine::Text> label;

    /// "Mission : N" as the mission's own screen counts it (the counter less one), with
    /// " (past level L: each mission tougher)" once the counter has gone beyond the grid.
    static std::string Line(int missionCounter, int numberOfLevels);
    void OnEnable() override;
};

}  // namespace progression
