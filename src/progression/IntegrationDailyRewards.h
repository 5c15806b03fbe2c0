// Pays out what the daily-rewards kit hands over: cash or grenades, then a
// forced save. Listens to the kit only while active.
#pragma once

#include "engine/Behaviour.h"

namespace progression {

class IntegrationDailyRewards : public engine::Behaviour {
public:
    static constexpr const char* ENABLE_LOG = "Enable";
    static constexpr const char* DISABLE_LOG = "Disable";
    static constexpr const char* COINS_UNIT = "Coins";
    static constexpr const char* GRENADES_UNIT = "Grenades";

    /// The kit's claim callback: pays the reward of that day.
    void OnClaimPrizeDailyRewards(int day);

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Event<int>::Connection claimConnection_;
};

}  // namespace progression
