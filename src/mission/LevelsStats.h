// The results panel of the level-clear and level-failed screens: the score
// from the mission's kills, counted up on screen in real time and paid into
// cash at once, every time the panel is shown.
#pragma once

#include "engine/Behaviour.h"
#include "engine/ui/Text.h"
#include "engine/core/Messages.h"

namespace mission {

class LevelsStats : public engine::Behaviour {
public:
    engine::Ref<engine::Text> enemyKillPoints;
    engine::Ref<engine::Text> enemyKillBonus;
    engine::Ref<engine::Text> levelClearScore;
    engine::Ref<engine::Text> totalScore;
    bool isLevelComplete = false;

    void UpdateValue(int newValue);

    void OnEnable() override;
    const engine::MessageTable* Messages() const override;

    static constexpr int KILL_POINTS = 100;
    static constexpr int KILL_BONUS = 20;
    static constexpr int COMPLETION_BONUS = 300;
    static constexpr float COUNT_UP_SECONDS = 2.0f;
};

}  // namespace mission
