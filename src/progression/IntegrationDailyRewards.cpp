// The kit owns the calendar and the timing; this side only pays, and forces
// the save so a claimed reward and its payout reach disk together.
#include "progression/IntegrationDailyRewards.h"
#include "data/Profile.h"

#include "engine/Behaviour.h"
#include "engine/prefs/PlayerPrefs.h"
#include "platform/dailyrewards/DailyRewards.h"
#include "data/ProfileKeys.h"
#include "shell/UIManager.h"

namespace progression {

using platform::dailyrewards::DailyRewards;
using data::Profile;

void IntegrationDailyRewards::OnEnable() {
    engine::Debug::Log(ENABLE_LOG);
    if (auto* kit = DailyRewards::SharedInstance()) {
        engine::Ref<IntegrationDailyRewards> self(this);
        claimConnection_ = kit->onClaimPrize.Connect([self](int day) {
            if (self) self->OnClaimPrizeDailyRewards(day);
        });
    }
}

void IntegrationDailyRewards::OnDisable() {
    engine::Debug::Log(DISABLE_LOG);
    claimConnection_.Disconnect();
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
    const DailyRewards* kit = DailyRewards::SharedInstance();
    const platform::dailyrewards::Reward reward = kit ? kit->GetReward(day) : platform::dailyrewards::Reward{};
    if (reward.amount < 0 && (reward.unit == COINS_UNIT || reward.unit == GRENADES_UNIT)) {
        // A reward never takes anything away.
        engine::Debug::LogWarning("Daily reward of day " + std::to_string(day) + " is " + std::to_string(reward.amount) +
                                  " " + reward.unit + "; nothing is paid");
    } else if (reward.unit == COINS_UNIT) {
        Profile::AddCash(reward.amount);
    } else if (reward.unit == GRENADES_UNIT) {
        Profile::AddGrenades(reward.amount);
    }
    engine::PlayerPrefs::Save();
}

}  // namespace progression
