#include "ads/AdsManager.h"

#include "ads/AdKeysController.h"
#include "ads/ServerData.h"
#include "data/Configuration.h"
#include "data/SecurePlayerPrefs.h"
#include "engine/Guard.h"
#include "engine/Shared.h"

namespace AdsSDK {

AdsManager* AdsManager::SharedInstance() { return engine::SharedSlot<AdsManager>::Get(); }

void AdsManager::Awake() { engine::SharedSlot<AdsManager>::Claim(*this, true); }

bool AdsManager::IsTestEnabled() const {
    auto* configuration = RezavazOrod::Configuration::SharedInstance();
    return configuration ? configuration->IsTestEnabled() : true;
}

void AdsManager::Init() {
    // A document that stops parsing keeps what it read so far; the ads run on that.
    if (auto* serverData = ServerData::SharedInstance()) engine::Guarded([&] { serverData->Init(); });
    InitializeIDs();
    showPersonalizedAds = Secure::SecurePlayerPrefs::GetInt(PERSONALIZED_ADS_KEY, 1, true) == 1;
}

void AdsManager::InitializeIDs() {
    admobAppID = AdKeysController::AdmobAppID;
    admobBannerID = AdKeysController::AdmobBannerID;
    admobInterstitialID = AdKeysController::AdmobInterstitialID;
    admobRewardedVideoID = AdKeysController::AdmobRewardedVideoID;
    unityAdsID = AdKeysController::UnityAdsID;
    appLovinAppID = AdKeysController::ApplovinAppID;
    if (IsTestEnabled()) {
        admobBannerID = TEST_BANNER_UNIT;
        admobInterstitialID = TEST_INTERSTITIAL_UNIT;
        admobRewardedVideoID = TEST_REWARDED_UNIT;
    }
}

}  // namespace AdsSDK
