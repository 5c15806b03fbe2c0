// The ads manager: reads the ad configuration, starts the ad networks and
// decides at each ad point whether an ad is shown. Kept for the whole run.
#pragma once

#include <string>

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

    void Awake() override;

    std::string admobAppID;
    std::string admobBannerID;
    std::string admobInterstitialID;
    std::string admobRewardedVideoID;
    std::string unityAdsID;
    std::string appLovinAppID;
    bool isPlayNextAdShown = false;
    bool showPersonalizedAds = true;

    static constexpr const char* TEST_BANNER_UNIT = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* TEST_INTERSTITIAL_UNIT = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* TEST_REWARDED_UNIT = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* PERSONALIZED_ADS_KEY = "personalized_ads";
};

}  // namespace AdsSDK
