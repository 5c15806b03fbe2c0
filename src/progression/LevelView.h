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

}  // namespace progression
