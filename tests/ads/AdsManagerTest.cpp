// The ads manager over the stand-in networks: ad points and their rules, the
// network walks with refills, rewards, consent, test units and banners.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ads/AdKeysController.h"
#include "ads/AdsManager.h"
#include "analytics/AnalyticsManager.h"
#include "crosspromo/CrossPromoManager.h"
#include "data/Configuration.h"
#include "data/SecurePlayerPrefs.h"
#include "engine/runtime/MainThread.h"
#include "engine/core/Random.h"
#include "platform/ads/NetworkThread.h"
#include "support/EngineFixture.h"
#include "support/TraceCapture.h"

using AdsSDK::AdKeysController;
using AdsSDK::AdsManager;
using platform::ads::AdFill;

namespace {

class Ads : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AdKeysController::Reset();
        AdKeysController::AdmobAppID = "app";
        AdKeysController::AdmobInterstitialID = "inter-unit";
        AdKeysController::AdmobRewardedVideoID = "video-unit";
        AdKeysController::AdmobBannerID = "banner-unit";
        AdKeysController::UnityAdsID = "unity-game";
        AdKeysController::ApplovinAppID = "applovin-key";
        AdKeysController::AdLocations = "PlayNext,Back,Paused,LevelFailed,LevelClear,MainMenu";
        AdKeysController::InterstitialPreferences = "AppLovin,Admob,UnityAds";
        AdKeysController::RewardedVideoPreferences = "UnityAds,AppLovin,Admob";
        AdKeysController::BannerPreferences = "Admob,AppLovin";
        configuration = &Make("Configuration").AddComponent<RezavazOrod::Configuration>();
        configuration->isTestEnabled = false;
        configuration->videoReward = 75;
        configuration->banners = {Banner{}, Banner{BannerSize::Banner, AdPosition::BottomLeft}};
        Make("AnalyticsManager").AddComponent<AnalyticsManager>();
        Make("CrossPromoManager").AddComponent<CrossPromoSDK::CrossPromoManager>();
        auto& object = Make("AdsManager");
        ads = &object.AddComponent<AdsManager>();
        for (auto* network : {&ads->simulation.admob, &ads->simulation.unityads, &ads->simulation.applovin}) {
            network->fill = AdFill::Always;
            network->loadDelay = 0.5;
            network->closeAfter = 1.0;
        }
    }
    void Init() {
        ads->Init();
        RunSeconds(1.0);  // every first load has answered
    }
    void Fill(platform::ads::AdNetworkSimulation& network, bool fills) { network.fill = fills ? AdFill::Always : AdFill::Never; }
    std::vector<std::string> AdLines(const char* network, const char* format, const char* action) {
        std::vector<std::string> details;
        for (const auto& line : trace.OfKind("ad"))
            if (line["network"] == network && line["format"] == format && line["action"] == action)
                details.push_back(line.value("detail", ""));
        return details;
    }

    testing_support::TraceCapture trace;
    RezavazOrod::Configuration* configuration = nullptr;
    AdsManager* ads = nullptr;
};

TEST_F(Ads, InitCopiesTheIdsAndTestModeSwapsOnlyTheUnits) {
    configuration->isTestEnabled = true;
    ads->InitializeIDs();
    EXPECT_EQ(ads->admobAppID, "app");
    EXPECT_EQ(ads->admobInterstitialID, AdsManager::TEST_INTERSTITIAL_UNIT);
    EXPECT_EQ(ads->admobRewardedVideoID, AdsManager::TEST_REWARDED_UNIT);
    EXPECT_EQ(ads->admobBannerID, AdsManager::TEST_BANNER_UNIT);
    configuration->isTestEnabled = false;
    ads->InitializeIDs();
    EXPECT_EQ(ads->admobInterstitialID, "inter-unit");
}

TEST_F(Ads, TheLocationListAndEachLocationsRule) {
    AdKeysController::AdLocations = "Back,LevelClear";
    Init();
    struct Step {
        Location location;
        int walks;
    };
    for (const Step& step : {Step{Location::PlayNext, 0}, Step{Location::Back, 1}, Step{Location::Paused, 0},
                             Step{Location::MainMenu, 0}}) {
        const int before = ads->interstitialRequests;
        ads->ShowAds(step.location);
        EXPECT_EQ(ads->interstitialRequests - before, step.walks) << AdsSDK::LocationName(step.location);
    }
    AdKeysController::AdLocations = "PlayNext";
    ads->ShowAds(Location::PlayNext);
    ads->ShowAds(Location::PlayNext);
    EXPECT_EQ(ads->interstitialRequests, 2) << "PlayNext walks once per run";
    EXPECT_TRUE(ads->isPlayNextAdShown);

    AdKeysController::AdLocations = "LevelClear";
    const int before = ads->interstitialRequests;
    engine::Random::InitState(99);
    const int draws = 5000;
    for (int i = 0; i < draws; ++i) ads->ShowAds(Location::LevelClear);
    EXPECT_NEAR(static_cast<double>(ads->interstitialRequests - before) / draws, 0.6, 0.03);
}

TEST_F(Ads, TheInterstitialWalkTakesTheFirstReadyNetworkReportsItAndRefills) {
    Fill(ads->simulation.applovin, false);
    Init();
    ASSERT_FALSE(ads->appLovin()->HasPreloadedInterstitial());
    ASSERT_TRUE(ads->interstitial && ads->interstitial->IsLoaded());
    ads->ShowInterstitial();
    EXPECT_EQ(ads->interstitialsShown, (std::array<int, 3>{1, 0, 0})) << "AppLovin empty, AdMob next";
    EXPECT_TRUE(ads->interstitial && !ads->interstitial->IsLoaded()) << "a fresh AdMob interstitial is loading";
    const auto events = trace.OfKind("analytics");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["event"], "ad_start");
    EXPECT_EQ(events.back()["params"].value("rewarded", true), false);
    EXPECT_EQ(events.back()["params"].value("network", ""), "admob") << "the network that showed it";
}

TEST_F(Ads, WithNothingReadyNothingIsShownOrReportedAndBothInterstitialsAreAskedForAgain) {
    Fill(ads->simulation.admob, false);
    Fill(ads->simulation.unityads, false);
    Fill(ads->simulation.applovin, false);
    Init();
    const auto admobLoads = AdLines("AdMob", "interstitial", "load").size();
    const auto appLovinLoads = AdLines("AppLovin", "interstitial", "load").size();
    const auto analyticsBefore = trace.OfKind("analytics").size();
    ads->ShowInterstitial();
    EXPECT_EQ(ads->interstitialsShown, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(trace.OfKind("analytics").size(), analyticsBefore);
    EXPECT_GT(AdLines("AdMob", "interstitial", "load").size(), admobLoads);
    EXPECT_GT(AdLines("AppLovin", "interstitial", "load").size(), appLovinLoads);
}

TEST_F(Ads, EveryNetworksWatchedVideoPaysTheConfiguredRewardToTheLastHandler) {
    Init();
    std::vector<std::string> paid;
    ads->OnRewardedVideoCompleted = [&](int reward) { paid.push_back("first " + std::to_string(reward)); };
    ads->OnRewardedVideoCompleted = [&](int reward) { paid.push_back("last " + std::to_string(reward)); };
    ASSERT_TRUE(ads->ShowRewardedVideo());
    EXPECT_EQ(ads->rewardedShown[2], 1) << "UnityAds is first in the rewarded order";
    RunSeconds(2.0);
    ads->onAppLovinEventReceived("REWARDAPPROVEDINFO|5|coins");
    ads->HandleRewardBasedVideoRewarded({"coins", 10});
    EXPECT_EQ(paid, (std::vector<std::string>{"last 75", "last 75", "last 75"}));

    ads->OnUnityRewardedVideoShown(platform::ads::ShowResult::Skipped);
    ads->OnUnityRewardedVideoShown(platform::ads::ShowResult::Failed);
    EXPECT_EQ(paid.size(), 3u);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "Video was skipped."));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Video failed to show."));
}

TEST_F(Ads, NoVideoReadyMeansFalseAndTheHandlerStays) {
    Fill(ads->simulation.admob, false);
    Fill(ads->simulation.unityads, false);
    Fill(ads->simulation.applovin, false);
    Init();
    int calls = 0;
    ads->OnRewardedVideoCompleted = [&](int) { ++calls; };
    EXPECT_FALSE(ads->ShowRewardedVideo());
    EXPECT_FALSE(ads->IsRewardedVideoAvailable());
    ASSERT_TRUE(ads->OnRewardedVideoCompleted);
    ads->VideoWatchedCompletely(75);
    EXPECT_EQ(calls, 1);
}

TEST_F(Ads, DecliningConsentIsStoredAndReachesTheNextRewardedRequest) {
    Init();
    EXPECT_EQ(AdLines("AdMob", "rewarded", "load").back().find("npa=0") != std::string::npos, true);
    ads->SetPersonalizedAds(false);
    EXPECT_EQ(Secure::SecurePlayerPrefs::GetInt("personalized_ads", 0, true), -1);
    ads->HandleRewardBasedVideoClosed();
    EXPECT_NE(AdLines("AdMob", "rewarded", "load").back().find("npa=1"), std::string::npos);
    EXPECT_EQ(ads->appLovin()->userConsent(), true) << "the other networks hear it only at the next start";
}

TEST_F(Ads, BannerIndexesOutOfRangeAreLoggedExactly) {
    Init();
    ads->ShowBanner(2);
    ads->HideBanner(-1);
    ads->DestoryBanner(5);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error,
                              "Rezavaz Orod: Banner Index is out of Range, not showing ads. Index = 2"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Banner Index is out of Range, not hiding ads. Index = -1"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Banner Index is out of Range, not destroying ads. Index = 5"));
}

TEST_F(Ads, AdMobSlotsKeepTheirViewUntilDestroyed) {
    Init();
    ads->ShowBanner(1);
    ASSERT_TRUE(ads->bannerView[1]);
    auto first = ads->bannerView[1];
    ads->HideBanner(1);
    ads->ShowBanner(1);
    EXPECT_EQ(ads->bannerView[1], first) << "shown again, not reloaded";
    ads->DestoryBanner(1);
    EXPECT_FALSE(ads->bannerView[1]);
    EXPECT_TRUE(first->IsDestroyed());
    ads->ShowBanner(1);
    EXPECT_TRUE(ads->bannerView[1] && ads->bannerView[1] != first) << "a new view after a destroy";
}

TEST_F(Ads, AppLovinsOneBannerIsSharedByTheSlotsAndPlacedByTheTable) {
    AdKeysController::BannerPreferences = "AppLovin,Admob";
    Init();
    ads->ShowBanner(1);
    EXPECT_TRUE(ads->appLovin()->IsBannerShown());
    EXPECT_EQ(ads->appLovin()->bannerX(), -20000.0f) << "BottomLeft: left";
    EXPECT_EQ(ads->appLovin()->bannerY(), -50000.0f) << "BottomLeft: bottom";
    ads->HideBanner(0);
    EXPECT_FALSE(ads->appLovin()->IsBannerShown()) << "hiding any slot hides the one banner";
    const std::pair<float, float> top{-10000.0f, -40000.0f};
    EXPECT_EQ(AdsManager::AppLovinPosition(0), top) << "Top takes the default pair";
    EXPECT_EQ(AdsManager::AppLovinPosition(9), top);
    EXPECT_EQ(AdsManager::AppLovinPosition(6), (std::pair<float, float>{-10000.0f, -10000.0f}));
}

TEST_F(Ads, BannersAskedForWhileTheMoreGamesListIsUpWaitForItsPlayButton) {
    Init();
    auto* crossPromo = CrossPromoSDK::CrossPromoManager::SharedInstance();
    crossPromo->isCrossPromoListDisplayed = true;
    ads->ShowBanner(0);
    ads->ShowBanner(1);
    ads->ShowBanner(0);
    ads->HideBanner(1);  // does not take 1 off the queue
    EXPECT_EQ(crossPromo->OnMoreGamesPlayGameClicked.Count(), 1u) << "the handler joins once";
    ASSERT_TRUE(ads->pendingBanners);
    EXPECT_EQ(*ads->pendingBanners, (std::vector<int>{0, 1, 0}));
    EXPECT_FALSE(ads->bannerView[0]);
    crossPromo->isCrossPromoListDisplayed = false;
    crossPromo->OnMoreGamesPlayGameClicked.Invoke();
    EXPECT_TRUE(ads->bannerView[0] && ads->bannerView[1]);
    EXPECT_TRUE(ads->pendingBanners->empty());
    EXPECT_EQ(crossPromo->OnMoreGamesPlayGameClicked.Count(), 0u);
}

// The networks' threads hand their events over the same way the manager's
// handlers do: every event arrives once, on the main thread, in each network's order.
TEST_F(Ads, TenThousandEventsFromTheNetworkThreadsArriveOnceEachInOrder) {
    constexpr int PER_NETWORK = 5000;
    std::vector<int> seen[2];
    std::atomic<bool> offMain{false};
    const auto mainThread = std::this_thread::get_id();
    {
        platform::ads::NetworkThread networks[2];
        for (int n = 0; n < 2; ++n) {
            for (int i = 0; i < PER_NETWORK; ++i) {
                networks[n].Post([&, n, i, mainThread] {
                    engine::MainThread::Post([&, n, i, mainThread] {
                        if (std::this_thread::get_id() != mainThread) offMain = true;
                        seen[n].push_back(i);
                    });
                });
            }
        }
        for (int frame = 0; frame < 10000 && (seen[0].size() < PER_NETWORK || seen[1].size() < PER_NETWORK); ++frame)
            RunFrames(1);
        for (auto& network : networks) network.Flush();
        RunFrames(1);
    }
    EXPECT_FALSE(offMain);
    for (auto& events : seen) {
        ASSERT_EQ(events.size(), static_cast<std::size_t>(PER_NETWORK));
        for (int i = 0; i < PER_NETWORK; ++i) ASSERT_EQ(events[static_cast<std::size_t>(i)], i);
    }
}

}  // namespace
