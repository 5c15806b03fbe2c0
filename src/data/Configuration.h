// The game's build settings (rewards, banner slots, ad test mode, cross-promotion
// switches, reminder texts), set on the component in the splash scene and read
// everywhere through its shared instance, which survives scene loads. It also
// owns the local notifications: a channel at start, and a return reminder and
// a daily-reward notice each time the game goes to the background.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/AccountTitle.h"
#include "data/Banner.h"
#include "data/GameGenreType.h"
#include "engine/Behaviour.h"
#include "engine/image/Texture2D.h"

namespace RezavazOrod {

class Configuration : public engine::Behaviour {
public:
    static Configuration* SharedInstance();

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    const std::string& IOSAppID() const { return iOSAppID; }
    /// The support address, handed out only for the Brindlewick account.
    std::string SupportEmail() const;
    bool IsTestEnabled() const { return isTestEnabled; }
    const std::vector<data::Banner>& Banners() const { return banners; }
    int VideoReward() const { return videoReward; }
    bool IsWelcomeRewardAvailable() const { return isWelcomeRewardEnabled; }
    int WelcomeReward() const { return welcomeReward; }
    data::AccountTitle AccountUsed() const { return accountUsed; }
    bool IsCrossPromoEnabled() const { return isCrossPromoEnabled; }
    std::int64_t CrossPromoID() const { return crossPromoID; }
    const std::vector<CrossPromoSDK::GameGenreType>& GameGenres() const { return gameGenres; }
    const std::vector<CrossPromoSDK::GameGenreType>& FallbackGameGenres() const { return fallbackGameGenres; }
    const std::shared_ptr<engine::Texture2D>& MoreGamesLocalImage() const { return moreGamesLocalImage; }

    std::string iOSAppID;
    std::string title;
    std::string message;
    std::int32_t durationInHours = 0;
    bool isTestEnabled = true;
    std::vector<data::Banner> banners;
    std::int32_t videoReward = 0;
    bool isWelcomeRewardEnabled = false;
    std::int32_t welcomeReward = 0;
    data::AccountTitle accountUsed = data::AccountTitle::Brindlewick;
    bool isCrossPromoEnabled = true;
    std::int64_t crossPromoID = 0;
    std::vector<CrossPromoSDK::GameGenreType> gameGenres;
    std::vector<CrossPromoSDK::GameGenreType> fallbackGameGenres;
    std::shared_ptr<engine::Texture2D> moreGamesLocalImage;
    /// A setting of the build.
    std::string supportEmail;

    static constexpr const char* CHANNEL_NAME = "Default Channel";
    static constexpr int CHANNEL_IMPORTANCE = 4;
    static constexpr const char* CHANNEL_DESCRIPTION = "Generic notifications";
    static constexpr const char* SMALL_ICON = "icon";
    static constexpr const char* DAILY_TITLE = "Daily Reward Ready!";
    static constexpr const char* DAILY_TEXT = "Collect your daily reward now";
    static constexpr const char* ADDING_LOG = "adding 10 min";
    static constexpr const char* SETTING_LOG = "Setting time";

private:
    void ScheduleDailyRewardNotice(std::chrono::system_clock::time_point now);
};

}  // namespace RezavazOrod
