// The kit owns the calendar and the timing; this side only pays, and forces
// the save so a claimed reward and its payout reach disk together.
#include "progression/IntegrationDailyRewards.h"

#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/prefs/PlayerPrefs.h"
#include "platform/dailyrewards/DailyRewards.h"
#include "shell/ProfileKeys.h"
#include "shell/UIManager.h"

using platform::dailyrewards::DailyRewards;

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
    if (reward.unit == COINS_UNIT) {
        if (auto* ui = UIManager::SharedInstance()) ui->SetPlayerCash(ui->PlayerCash() + reward.amount);
    } else if (reward.unit == GRENADES_UNIT) {
        const int stored = engine::PlayerPrefs::GetInt(profile_keys::GRENADES, profile_keys::DEFAULT_GRENADES);
        engine::PlayerPrefs::SetInt(profile_keys::GRENADES, stored + reward.amount);
    }
    engine::PlayerPrefs::Save();
}
