#include "ads/AdsManager.h"

#include "ads/AdKeysController.h"
#include "ads/ServerData.h"
#include "data/Configuration.h"
#include "data/SecurePlayerPrefs.h"
#include "engine/Debug.h"
#include "engine/Guard.h"
#include "engine/app/Application.h"
#include "engine/Random.h"
#include "engine/Shared.h"

namespace AdsSDK {

AdsManager* AdsManager::SharedInstance() { return engine::SharedSlot<AdsManager>::Get(); }

void AdsManager::Awake() { engine::SharedSlot<AdsManager>::Claim(*this, true); }

bool AdsManager::IsTestEnabled() const {
    auto* configuration = RezavazOrod::Configuration::SharedInstance();
    return configuration ? configuration->IsTestEnabled() : true;
}

AccountTitle AdsManager::AccountUsed() const {
    auto* configuration = RezavazOrod::Configuration::SharedInstance();
    return configuration ? configuration->AccountUsed() : AccountTitle::Brindlewick;
}

void AdsManager::Init() {
    // A document that stops parsing keeps what it read so far; the ads run on that.
    if (auto* serverData = ServerData::SharedInstance()) engine::Guarded([&] { serverData->Init(); });
    InitializeIDs();
    showPersonalizedAds = Secure::SecurePlayerPrefs::GetInt(PERSONALIZED_ADS_KEY, 1, true) == 1;
}

void AdsManager::SetPersonalizedAds(bool consent) {
    showPersonalizedAds = consent;
    Secure::SecurePlayerPrefs::SetInt(PERSONALIZED_ADS_KEY, consent ? 1 : -1, true);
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

namespace AdsSDK {

void AdsManager::ShowAds(Location location) {
    ++requestsAt[static_cast<std::size_t>(location)];
    if (!AdKeysController::IsLocationEnabled(location)) return;
    switch (location) {
        case Location::PlayNext:
            // At most once per run, whether or not a network had an ad ready.
            if (isPlayNextAdShown) return;
            ShowInterstitial();
            isPlayNextAdShown = true;
            return;
        case Location::LevelFailed:
        case Location::LevelClear:
            if (engine::Random::Range(0, 5) <= 2) ShowInterstitial();
            return;
        case Location::Back:
        case Location::Paused:
        case Location::MainMenu:
            ShowInterstitial();
            return;
    }
}

// No ad network is attached to this manager yet, so the configured order
// finds nothing ready: nothing is shown and nothing is reported.
void AdsManager::ShowInterstitial() {
    ++interstitialRequests;
    CacheInterstitial();
}

void AdsManager::CacheInterstitial() {}

bool AdsManager::ShowRewardedVideo() {
    ++rewardedRequests;
    return false;
}

bool AdsManager::IsRewardedVideoAvailable() const { return false; }

void AdsManager::VideoWatchedCompletely(int reward) {
    engine::Debug::Log(VIDEO_FINISHED_LOG);
    if (OnRewardedVideoCompleted) OnRewardedVideoCompleted(reward);
}

void AdsManager::ShowMoreGames() {
    // Other accounts have no developer page of ours: an empty address opens nothing.
    engine::Application::OpenURL(AccountUsed() == AccountTitle::Brindlewick ? developerPageURL : std::string());
}

void AdsManager::ShowBanner(int index) {
    if (index < 0) return;
    if (bannerShown_.size() <= static_cast<std::size_t>(index)) bannerShown_.resize(static_cast<std::size_t>(index) + 1);
    bannerShown_[static_cast<std::size_t>(index)] = true;
}

void AdsManager::HideBanner(int index) {
    if (index < 0 || bannerShown_.size() <= static_cast<std::size_t>(index)) return;
    bannerShown_[static_cast<std::size_t>(index)] = false;
}

bool AdsManager::IsBannerShown(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < bannerShown_.size() &&
           bannerShown_[static_cast<std::size_t>(index)];
}

}  // namespace AdsSDK
