#include "ads/AdsManager.h"

#include <algorithm>
#include <sstream>

#include "ads/AdKeysController.h"
#include "data/AdsProvider.h"
#include "ads/ServerData.h"
#include "analytics/AnalyticsManager.h"
#include "crosspromo/CrossPromoManager.h"
#include "data/Configuration.h"
#include "data/SecurePlayerPrefs.h"
#include "engine/Behaviour.h"
#include "engine/core/Guard.h"
#include "engine/runtime/MainThread.h"
#include "engine/core/Random.h"
#include "engine/app/Application.h"

namespace AdsSDK {

using platform::ads::AdRequest;

AdsManager* AdsManager::SharedInstance() { return engine::SharedSlot<AdsManager>::Get(); }

void AdsManager::Awake() { engine::SharedSlot<AdsManager>::Claim(*this, true); }

const engine::MessageTable* AdsManager::Messages() const {
    static const auto table =
        engine::MessageTableFor<AdsManager>().Call("onAppLovinEventReceived", &AdsManager::onAppLovinEventReceived);
    return &table;
}

namespace {

RezavazOrod::Configuration* Config() { return RezavazOrod::Configuration::SharedInstance(); }

std::vector<std::string> SplitAtCommas(const std::string& list) {
    std::vector<std::string> entries;
    std::stringstream stream(list);
    for (std::string entry; std::getline(stream, entry, ',');) entries.push_back(entry);
    return entries;
}

void Report(AdsProvider provider, bool rewarded) {
    if (auto* analytics = AnalyticsManager::SharedInstance()) analytics->ShowAds(provider, rewarded, std::nullopt);
}

}  // namespace

bool AdsManager::IsTestEnabled() const { return Config() ? Config()->IsTestEnabled() : true; }

AccountTitle AdsManager::AccountUsed() const { return Config() ? Config()->AccountUsed() : AccountTitle::Brindlewick; }

int AdsManager::VideoReward() const { return Config() ? Config()->VideoReward() : 0; }

int AdsManager::SlotCount() const { return static_cast<int>(bannerView.size()); }

AdRequest AdsManager::ConsentRequest() const {
    AdRequest request;
    request.AddExtra("npa", showPersonalizedAds ? "0" : "1");
    return request;
}

bool AdsManager::IsShowingAd() const {
    return (admob_ && admob_->IsShowingAd()) || (appLovin_ && appLovin_->IsShowingAd()) ||
           (unityAds_ && unityAds_->IsShowingAd());
}

void AdsManager::Init() {
    // 1. A document that stops parsing keeps what it read so far; the ads run on that.
    if (auto* serverData = ServerData::SharedInstance()) engine::Guarded([&] { serverData->Init(); });
    // 2, 3.
    InitializeIDs();
    showPersonalizedAds = Secure::SecurePlayerPrefs::GetInt(PERSONALIZED_ADS_KEY, 1, true) == 1;

    // 4. AdMob. Its rewarded-video events come on AdMob's thread: they are handed to the main thread.
    admob_ = std::make_unique<platform::ads::AdMob>(simulation.admob);
    admob_->Initialize(admobAppID);
    interstitial = admob_->CreateInterstitial(admobInterstitialID);
    interstitial->LoadAd(ConsentRequest());
    admobRewardBasedVideo = &admob_->RewardBasedVideo();
    engine::Ref<AdsManager> self(this);
    admobRewardBasedVideo->OnAdRewarded.Add([self](const platform::ads::Reward& reward) {
        engine::MainThread::Post([self, reward] {
            if (self) self->HandleRewardBasedVideoRewarded(reward);
        });
    });
    admobRewardBasedVideo->OnAdClosed.Add([self] {
        engine::MainThread::Post([self] {
            if (self) self->HandleRewardBasedVideoClosed();
        });
    });
    admobRewardBasedVideo->LoadAd(ConsentRequest(), admobRewardedVideoID);

    // 5.
    bannerView.assign(Config() ? Config()->Banners().size() : 0, nullptr);
    bannerShown_.assign(bannerView.size(), false);

    // 6. The engine's ad network, where the device supports it.
    unityAds_ = std::make_unique<platform::ads::UnityAds>(simulation.unityads);
    if (unityAds_->IsSupported()) {
        platform::ads::MetaData gdpr("gdpr");
        gdpr.Set("consent", showPersonalizedAds ? "true" : "false");
        unityAds_->SetMetaData(gdpr);
        unityAds_->Initialize(unityAdsID);
    }

    // 7. AppLovin reports to this object by name.
    appLovin_ = std::make_unique<platform::ads::AppLovin>(simulation.applovin);
    appLovin_->SetUnityAdListener(gameObject().name());
    appLovin_->SetSdkKey(appLovinAppID);
    appLovin_->InitializeSdk();
    appLovin_->SetHasUserConsent(showPersonalizedAds ? "true" : "false");

    BuildSources();
    // 8.
    CacheInterstitial();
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

void AdsManager::SetPersonalizedAds(bool consent) {
    showPersonalizedAds = consent;
    Secure::SecurePlayerPrefs::SetInt(PERSONALIZED_ADS_KEY, consent ? 1 : -1, true);
}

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

std::optional<AdsProvider> AdsManager::Walk(const std::vector<AdSource>& sources, const std::string& order,
                                            std::array<int, 3>& shownCounts, bool rewarded) {
    for (const std::string& entry : SplitAtCommas(order)) {
        const auto source = std::find_if(sources.begin(), sources.end(), [&](const AdSource& s) { return s.name == entry; });
        if (source == sources.end() || !source->ready()) continue;
        source->show();
        ++shownCounts[static_cast<std::size_t>(source->network)];
        Report(source->provider, rewarded);
        return source->provider;
    }
    return std::nullopt;
}

void AdsManager::BuildSources() {
    using platform::ads::UnityAds;
    interstitialSources_ = {
        {"Admob", AdsProvider::Admob, ADMOB, [this] { return interstitial && interstitial->IsLoaded(); },
         [this] {
             interstitial->Show();
             interstitial.reset();
         }},
        {"AppLovin", AdsProvider::AppLovin, APPLOVIN, [this] { return appLovin_->HasPreloadedInterstitial(); },
         [this] { appLovin_->ShowInterstitial(); }},
        {"UnityAds", AdsProvider::UnityAds, UNITY, [this] { return unityAds_->IsReady(); }, [this] { unityAds_->Show(); }},
    };
    engine::Ref<AdsManager> self(this);
    rewardedSources_ = {
        {"UnityAds", AdsProvider::UnityAds, UNITY, [this] { return unityAds_->IsReady(UnityAds::REWARDED_PLACEMENT); },
         [this, self] {
             unityAds_->Show(UnityAds::REWARDED_PLACEMENT, [self](platform::ads::ShowResult result) {
                 if (self) self->OnUnityRewardedVideoShown(result);
             });
         }},
        {"AppLovin", AdsProvider::AppLovin, APPLOVIN, [this] { return appLovin_->IsIncentInterstitialReady(); },
         [this] { appLovin_->ShowRewardedInterstitial(); }},
        {"Admob", AdsProvider::Admob, ADMOB, [this] { return admobRewardBasedVideo && admobRewardBasedVideo->IsLoaded(); },
         [this] { admobRewardBasedVideo->Show(); }},
    };
}

void AdsManager::ShowInterstitial() {
    ++interstitialRequests;
    Walk(interstitialSources_, AdKeysController::InterstitialPreferences, interstitialsShown, false);
    CacheInterstitial();
}

void AdsManager::CacheInterstitial() {
    if (appLovin_ && !appLovin_->HasPreloadedInterstitial()) appLovin_->PreloadInterstitial();
    if (interstitial && interstitial->IsLoaded()) return;
    if (!admob_) return;
    interstitial = admob_->CreateInterstitial(admobInterstitialID);
    interstitial->LoadAd(AdRequest());
}

bool AdsManager::ShowRewardedVideo() {
    ++rewardedRequests;
    const bool shown = Walk(rewardedSources_, AdKeysController::RewardedVideoPreferences, rewardedShown, true).has_value();
    if (appLovin_ && !appLovin_->IsIncentInterstitialReady()) appLovin_->LoadIncentInterstitial();
    return shown;
}

bool AdsManager::IsRewardedVideoAvailable() const {
    return (unityAds_ && unityAds_->IsReady()) || (admobRewardBasedVideo && admobRewardBasedVideo->IsLoaded()) ||
           (appLovin_ && appLovin_->IsIncentInterstitialReady());
}

void AdsManager::VideoWatchedCompletely(int reward) {
    engine::Debug::Log(VIDEO_FINISHED_LOG);
    if (OnRewardedVideoCompleted) OnRewardedVideoCompleted(reward);
}

void AdsManager::OnUnityRewardedVideoShown(platform::ads::ShowResult result) {
    switch (result) {
        case platform::ads::ShowResult::Failed: engine::Debug::LogError(VIDEO_FAILED_LOG); break;
        case platform::ads::ShowResult::Skipped: engine::Debug::LogWarning(VIDEO_SKIPPED_LOG); break;
        case platform::ads::ShowResult::Finished: VideoWatchedCompletely(VideoReward()); break;
    }
}

void AdsManager::onAppLovinEventReceived(std::string eventArgs) {
    if (eventArgs.find("REWARDAPPROVEDINFO") != std::string::npos) {
        VideoWatchedCompletely(VideoReward());
    } else if (eventArgs.find("HIDDENREWARDED") != std::string::npos) {
        if (appLovin_) appLovin_->LoadIncentInterstitial();
    } else if (eventArgs.find("HIDDENINTER") != std::string::npos) {
        if (appLovin_) appLovin_->PreloadInterstitial();
    }
}

void AdsManager::HandleRewardBasedVideoRewarded(const platform::ads::Reward&) { VideoWatchedCompletely(VideoReward()); }

void AdsManager::HandleRewardBasedVideoClosed() {
    if (admobRewardBasedVideo) admobRewardBasedVideo->LoadAd(ConsentRequest(), admobRewardedVideoID);
}

void AdsManager::ShowMoreGames() {
    // Other accounts have no developer page of ours: an empty address opens nothing.
    engine::Application::OpenURL(AccountUsed() == AccountTitle::Brindlewick ? developerPageURL : std::string());
}

// Banners.

std::pair<float, float> AdsManager::AppLovinPosition(int bannerPosition) {
    static constexpr float X[6] = {-10000.0f, -20000.0f, -30000.0f, -20000.0f, -30000.0f, -10000.0f};
    static constexpr float Y[6] = {-50000.0f, -40000.0f, -40000.0f, -50000.0f, -50000.0f, -10000.0f};
    if (bannerPosition < 1 || bannerPosition > 6) return {-10000.0f, -40000.0f};
    return {X[bannerPosition - 1], Y[bannerPosition - 1]};
}

void AdsManager::MarkBanner(int index, bool shown) {
    if (index >= 0 && static_cast<std::size_t>(index) < bannerShown_.size())
        bannerShown_[static_cast<std::size_t>(index)] = shown;
}

bool AdsManager::IsBannerShown(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < bannerShown_.size() &&
           bannerShown_[static_cast<std::size_t>(index)];
}

void AdsManager::ShowBanner(int index) {
    if (index < 0 || index >= SlotCount()) {
        engine::Debug::LogError(BANNER_SHOW_RANGE_LOG + std::to_string(index));
        return;
    }
    auto* crossPromo = CrossPromoSDK::CrossPromoManager::SharedInstance();
    if (crossPromo && crossPromo->IsMoreGamesDisplayed()) {
        if (!pendingBanners || pendingBanners->empty()) {
            pendingBanners.emplace();
            engine::Ref<AdsManager> self(this);
            pendingHandler_ = crossPromo->OnMoreGamesPlayGameClicked.Add([self] {
                if (self) self->OnCrossPromoMoreGamesPlayClickedEvent();
            });
        }
        pendingBanners->push_back(index);
        return;
    }
    const auto entries = SplitAtCommas(AdKeysController::BannerPreferences);
    const std::string first = entries.empty() ? std::string() : entries.front();
    if (first == "Admob") ShowAdmobBanner(index);
    else if (first == "AppLovin") ShowApplovinBanner(index);
    else return;
    MarkBanner(index, true);
}

void AdsManager::ShowAdmobBanner(int index) {
    auto& view = bannerView[static_cast<std::size_t>(index)];
    if (view) {
        view->Show();
        return;
    }
    if (!admob_ || !Config()) return;
    const Banner& slot = Config()->Banners()[static_cast<std::size_t>(index)];
    platform::ads::AdSize size = platform::ads::AdSize::SmartBanner();
    switch (slot.bannerSize) {
        case BannerSize::SmartBanner: break;
        case BannerSize::Banner: size = platform::ads::AdSize::Banner(); break;
        case BannerSize::MediumRectangle: size = platform::ads::AdSize::MediumRectangle(); break;
        case BannerSize::IABBanner: size = platform::ads::AdSize::IABBanner(); break;
        case BannerSize::Leaderboard: size = platform::ads::AdSize::Leaderboard(); break;
        case BannerSize::Custom: size = platform::ads::AdSize::Custom(slot.width, slot.height); break;
    }
    view = admob_->CreateBannerView(admobBannerID, size, static_cast<platform::ads::AdPosition>(slot.bannerPosition));
    view->LoadAd(AdRequest());
}

void AdsManager::ShowApplovinBanner(int index) {
    if (!appLovin_ || !Config()) return;
    const Banner& slot = Config()->Banners()[static_cast<std::size_t>(index)];
    const auto [x, y] = AppLovinPosition(static_cast<int>(slot.bannerPosition));
    appLovin_->ShowAd(x, y);
}

void AdsManager::HideBanner(int index) {
    if (index < 0 || index >= SlotCount()) {
        engine::Debug::LogError(BANNER_HIDE_RANGE_LOG + std::to_string(index));
        return;
    }
    MarkBanner(index, false);
    if (auto& view = bannerView[static_cast<std::size_t>(index)]) view->Hide();
    else if (appLovin_) appLovin_->HideAd();
}

void AdsManager::DestoryBanner(int index) {
    if (index < 0 || index >= SlotCount()) {
        engine::Debug::LogError(BANNER_DESTROY_RANGE_LOG + std::to_string(index));
        return;
    }
    MarkBanner(index, false);
    if (auto& view = bannerView[static_cast<std::size_t>(index)]) {
        view->Hide();
        view->Destroy();
        view.reset();
    } else if (appLovin_) {
        appLovin_->HideAd();
    }
}

void AdsManager::HideAllBanners() {
    for (auto& view : bannerView)
        if (view) view->Hide();
    if (appLovin_) appLovin_->HideAd();
    bannerShown_.assign(bannerShown_.size(), false);
}

void AdsManager::DestroyAllBanners() {
    for (auto& view : bannerView) {
        if (!view) continue;
        view->Hide();
        view->Destroy();
        view.reset();
    }
    if (appLovin_) appLovin_->HideAd();
    bannerShown_.assign(bannerShown_.size(), false);
}

void AdsManager::OnCrossPromoMoreGamesPlayClickedEvent() {
    if (auto* crossPromo = CrossPromoSDK::CrossPromoManager::SharedInstance())
        crossPromo->OnMoreGamesPlayGameClicked.Remove(pendingHandler_);
    if (!pendingBanners) return;
    const std::vector<int> queued = std::move(*pendingBanners);
    pendingBanners->clear();
    for (int index : queued) ShowBanner(index);
}

}  // namespace AdsSDK
