// The ads manager: reads the ad configuration, starts the ad networks and
// decides at each ad point whether an ad is shown. Kept for the whole run.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ads/AccountTitle.h"
#include "ads/Location.h"
#include "engine/Component.h"

namespace AdsSDK {

class AdsManager : public engine::Behaviour {
public:
    static AdsManager* SharedInstance();

    /// Reads the ad configuration and starts the networks; returns at once,
    /// their answers arrive later.
    void Init();
    /// Copies the ids of the ad configuration; test mode swaps in the sample units.
    void InitializeIDs();
    bool IsTestEnabled() const;
    /// The player's answer: kept for the next requests and stored (1 agreed, -1 declined).
    void SetPersonalizedAds(bool consent);
    AccountTitle AccountUsed() const;

    /// An interstitial at that screen, if the configuration lists it and its rule lets it through.
    void ShowAds(Location location);
    /// Walks the configured interstitial order for a network with an ad ready; then refills.
    void ShowInterstitial();
    void CacheInterstitial();
    /// True when a network took the request; the reward then comes through OnRewardedVideoCompleted.
    bool ShowRewardedVideo();
    bool IsRewardedVideoAvailable() const;
    void VideoWatchedCompletely(int reward);
    /// Opens the maker's developer page in the store (Brindlewick builds only).
    void ShowMoreGames();
    /// Banner slots by index into the configured banner list.
    void ShowBanner(int index);
    void HideBanner(int index);
    /// Whether the slot's banner is meant to be on screen.
    bool IsBannerShown(int index) const;

    /// Single slot: set (replaced) by each caller before it asks for a video; never cleared here.
    std::function<void(int)> OnRewardedVideoCompleted;

    // What the run asked for, for summaries and tests.
    /// ShowAds calls per location, whatever the location's rule then decided.
    std::array<int, 6> requestsAt{};
    /// Interstitials the rules let through to the network walk.
    int interstitialRequests = 0;
    int rewardedRequests = 0;

    void Awake() override;

    std::string admobAppID;
    std::string admobBannerID;
    std::string admobInterstitialID;
    std::string admobRewardedVideoID;
    std::string unityAdsID;
    std::string appLovinAppID;
    /// The maker's developer page in the store, a setting of the build.
    std::string developerPageURL;
    bool isPlayNextAdShown = false;
    bool showPersonalizedAds = true;

    static constexpr const char* TEST_BANNER_UNIT = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* TEST_INTERSTITIAL_UNIT = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* TEST_REWARDED_UNIT = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* PERSONALIZED_ADS_KEY = "personalized_ads";
    static constexpr const char* VIDEO_FINISHED_LOG = "Rewarded Video Finished!!!";

private:
    std::vector<bool> bannerShown_;
};

}  // namespace AdsSDK
