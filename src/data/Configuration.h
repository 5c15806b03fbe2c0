// The game's build settings (rewards, banner slots, ad test mode, cross-promotion
// switches, reminder texts), set on the component in the splash scene and read
// everywhere through its shared instance, which survives scene loads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ads/AccountTitle.h"
#include "ads/Banner.h"
#include "engine/Component.h"

namespace RezavazOrod {

class Configuration : public engine::Behaviour {
public:
    static Configuration* SharedInstance();

    void Awake() override;

    const std::string& IOSAppID() const { return iOSAppID; }
    bool IsTestEnabled() const { return isTestEnabled; }
    int VideoReward() const { return videoReward; }
    bool IsWelcomeRewardAvailable() const { return isWelcomeRewardEnabled; }
    int WelcomeReward() const { return welcomeReward; }
    bool IsCrossPromoEnabled() const { return isCrossPromoEnabled; }
    std::int64_t CrossPromoID() const { return crossPromoID; }
    const std::vector<Banner>& Banners() const { return banners; }
    AccountTitle AccountUsed() const { return accountUsed; }

    std::string iOSAppID;
    std::string title;
    std::string message;
    std::int32_t durationInHours = 0;
    bool isTestEnabled = true;
    std::vector<Banner> banners;
    std::int32_t videoReward = 0;
    bool isWelcomeRewardEnabled = false;
    std::int32_t welcomeReward = 0;
    AccountTitle accountUsed = AccountTitle::Brindlewick;
    bool isCrossPromoEnabled = true;
    std::int64_t crossPromoID = 0;
};

}  // namespace RezavazOrod
