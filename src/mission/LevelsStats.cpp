#include "mission/LevelsStats.h"
#include "data/Profile.h"

#include <string>

#include "engine/Behaviour.h"
#include "engine/core/Messages.h"
#include "mission/GamePlayController.h"
#include "platform/tween/Tween.h"
#include "shell/UIManager.h"

namespace mission {

using data::Profile;

const engine::MessageTable* LevelsStats::Messages() const {
    static const auto table = engine::MessageTableFor<LevelsStats>().Call("UpdateValue", &LevelsStats::UpdateValue);
    return &table;
}

void LevelsStats::UpdateValue(int newValue) {
    if (totalScore) totalScore->text = "total : " + std::to_string(newValue);
}

// Every showing of the panel is a new result: it is worked out and paid again.
void LevelsStats::OnEnable() {
    GamePlayController* controller = GamePlayController::SharedInstance();
    const int kills = controller ? controller->killedEnemy : 0;
    int total = (KILL_POINTS + KILL_BONUS) * kills;
    if (isLevelComplete) {
        if (levelClearScore) levelClearScore->text = "Mission Complete Bonus : " + std::to_string(COMPLETION_BONUS);
        total += COMPLETION_BONUS;
    }
    if (enemyKillPoints)
        enemyKillPoints->text = "Enemy Kill Score : " + std::to_string(kills) + " x " + std::to_string(KILL_POINTS);
    if (enemyKillBonus) enemyKillBonus->text = "Enemy Killed Bonus : " + std::to_string(KILL_BONUS * kills);
    // A count-up left over from an earlier showing must not run beside the new one.
    platform::tween::Stop(gameObject());
    platform::tween::ValueTo(gameObject(), {.from = 0, .to = total, .time = COUNT_UP_SECONDS,
                                            .onUpdate = "UpdateValue", .ignoreTimeScale = true});
    Profile::AddCash(total);
}

}  // namespace mission
