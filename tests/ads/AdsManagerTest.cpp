// The ads manager over the stand-in networks: ad points and their rules, the
// network walks with refills, rewards, consent, test units and banners.
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "ads/AdKeysController.h"
#include "ads/AdsManager.h"
#include "analytics/AnalyticsManager.h"
#include "crosspromo/CrossPromoManager.h"
#include "data/Configuration.h"
#include "data/SecurePlayerPrefs.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "platform/ads/NetworkThread.h"
#include "support/EngineFixture.h"
#include "support/TraceCapture.h"

using AdsSDK::AdKeysController;
using AdsSDK::AdsManager;
using platform::ads::AdFill;
using data::AdPosition;
using data::Banner;
using data::BannerSize;
using analytics::AnalyticsManager;
using AdsSDK::Location;

namespace {

// SetUp builds the manager but does not start it, so a test can still change the key lists, the
// stored consent or the networks' settings before it calls Init. Time stands still between calls,
// and loads, ad endings and retries need RunSeconds or RunFrames to happen.
class Ads : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The keys are static members and tests overwrite them, so each SetUp starts from a reset
        // and then writes its own values.
        AdKeysController::Reset();
        AdKeysController::AdmobAppID = "app";
        AdKeysController::AdmobInterstitialID = "inter-unit";
        AdKeysController::AdmobRewardedVideoID = "video-unit";
        AdKeysController::AdmobBannerID = "banner-unit";
        AdKeysController::UnityAdsID = "unity-game";
        AdKeysController::ApplovinAppID = "applovin-key";
        AdKeysController::AdLocations = "PlayNext,Back,Paused,LevelFailed,LevelClear,MainMenu";
        // The interstitial and rewarded orders start with different networks, so a test can tell
        // which list a walk used: with stock everywhere an interstitial goes to AppLovin and a
        // video to UnityAds.
        AdKeysController::InterstitialPreferences = "AppLovin,Admob,UnityAds";
        AdKeysController::RewardedVideoPreferences = "UnityAds,AppLovin,Admob";
        AdKeysController::BannerPreferences = "Admob,AppLovin";
        configuration = &Make("Configuration").AddComponent<RezavazOrod::Configuration>();
        configuration->isTestEnabled = false;
        // Deliberately unlike the amounts the networks' own callbacks carry in the reward test (5
        // and 10), so a payment of 75 can only have come from the configuration.
        configuration->videoReward = 75;
        // Two slots make 0 and 1 the valid banner indexes, and 2 the first one past the end. Slot
        // 1 has a placement of its own, which the AppLovin position test relies on.
        configuration->banners = {Banner{}, Banner{BannerSize::Banner, AdPosition::BottomLeft}};
        Make("AnalyticsManager").AddComponent<AnalyticsManager>();
        Make("CrossPromoManager").AddComponent<CrossPromoSDK::CrossPromoManager>();
        auto& object = Make("AdsManager");
        ads = &object.AddComponent<AdsManager>();
        // The locations' own rules, unpaced; the pacing has its own tests.
        ads->pacing = AdsSDK::AdPacing{0.0, true, false};
        // These times set the waits used further down: a first load answers after 0.5 s, within
        // Init's one second, and an ad closes 1.0 s after it was shown, so 1.5 s covers closing
        // plus a reload.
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
    // Writes the manager's settings, and the tests call it before Init. To change a network that
    // is already running they go through that network's SetSimulation instead.
    void Fill(platform::ads::AdNetworkSimulation& network, bool fills) { network.fill = fills ? AdFill::Always : AdFill::Never; }
    // Returns the details in trace order, so back() is the latest and size() the number of such
    // actions. A line without a detail still adds an empty string and is counted; network, format
    // and action are read without a default, so ad lines must carry them.
    std::vector<std::string> AdLines(const char* network, const char* format, const char* action) {
        std::vector<std::string> details;
        for (const auto& line : trace.OfKind("ad"))
            if (line["network"] == network && line["format"] == format && line["action"] == action)
                details.push_back(line.value("detail", ""));
        return details;
    }

    testing_support::TraceCapture trace;
    // Both pointers are set again by each SetUp and are not freed here. A test that runs TearDown
    // and SetUp itself must not keep an older copy of them.
    RezavazOrod::Configuration* configuration = nullptr;
    AdsManager* ads = nullptr;
};

// Test mode replaces the three ad units while the app ID stays the real one. The second
// InitializeIDs call shows that the IDs are read from the keys again each time, so switching test
// mode off brings "inter-unit" back.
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
    // Nothing fills, so no ad covers the screen and every walk the rules let through happens.
    Fill(ads->simulation.admob, false);
    Fill(ads->simulation.unityads, false);
    Fill(ads->simulation.applovin, false);
    Init();
    struct Step {
        // The walks field is the expected growth of interstitialRequests for one ShowAds call: 1
        // when the rules let the location through, 0 when they stop it.
        Location location;
        int walks;
    };
    for (const Step& step : {Step{Location::PlayNext, 0}, Step{Location::Back, 1}, Step{Location::Paused, 0},
                             Step{Location::MainMenu, 0}}) {
        // The counter runs on through the whole test, so each step compares it with its value just
        // before the call.
        const int before = ads->counters.interstitialRequests;
        ads->ShowAds(step.location);
        EXPECT_EQ(ads->counters.interstitialRequests - before, step.walks) << AdsSDK::LocationName(step.location);
    }
    // The list is changed while the manager runs and counts from the next ShowAds on, without
    // another Init.
    AdKeysController::AdLocations = "PlayNext";
    ads->ShowAds(Location::PlayNext);
    ads->ShowAds(Location::PlayNext);
    // The total of 2 is one walk from Back in the loop above and one from the first PlayNext. The
    // second PlayNext adds nothing, even though no ad was shown for the first.
    EXPECT_EQ(ads->counters.interstitialRequests, 2) << "PlayNext walks once per run";
    EXPECT_TRUE(ads->isPlayNextAdShown);

    AdKeysController::AdLocations = "LevelClear";
    const int before = ads->counters.interstitialRequests;
    // A fixed seed makes the draws below the same on each run, so the share cannot pass one time
    // and fail the next.
    engine::Random::InitState(99);
    const int draws = 5000;
    for (int i = 0; i < draws; ++i) ads->ShowAds(Location::LevelClear);
    // LevelClear walks on about three calls in five. With 5000 draws the tolerance accepts roughly
    // 2850 to 3150 walks, more than four standard deviations either way, so a changed chance shows
    // up but ordinary scatter would not.
    EXPECT_NEAR(static_cast<double>(ads->counters.interstitialRequests - before) / draws, 0.6, 0.03);
}

TEST_F(Ads, TheInterstitialWalkTakesTheFirstReadyNetworkReportsItAndRefills) {
    Fill(ads->simulation.applovin, false);
    Init();
    ASSERT_FALSE(ads->appLovin()->HasPreloadedInterstitial());
    ASSERT_TRUE(ads->interstitial && ads->interstitial->IsLoaded());
    ads->ShowInterstitial();
    // The counter slots are fixed and do not follow the preference order: 0 is AdMob, 1 is
    // AppLovin and 2 is UnityAds.
    EXPECT_EQ(ads->counters.interstitialsShown, (std::array<int, 3>{1, 0, 0})) << "AppLovin empty, AdMob next";
    // The pointer is set but the ad is not loaded: the shown interstitial was replaced during the
    // show itself, as no time has run since.
    EXPECT_TRUE(ads->interstitial && !ads->interstitial->IsLoaded()) << "a fresh AdMob interstitial is loading";
    const auto events = trace.OfKind("analytics");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["event"], "ad_start");
    // The default is true, so an event that lacks the member fails here instead of passing as not
    // rewarded.
    EXPECT_EQ(events.back()["params"].value("rewarded", true), false);
    EXPECT_EQ(events.back()["params"].value("network", ""), "admob") << "the network that showed it";
}

TEST_F(Ads, WithNothingReadyNothingIsShownOrReportedAndBothInterstitialsAreAskedForAgain) {
    Fill(ads->simulation.admob, false);
    Fill(ads->simulation.unityads, false);
    Fill(ads->simulation.applovin, false);
    Init();
    // No time passes between these counts and the checks after the walk. The extra loads must
    // therefore come from ShowInterstitial itself and not from a timed retry.
    const auto admobLoads = AdLines("AdMob", "interstitial", "load").size();
    const auto appLovinLoads = AdLines("AppLovin", "interstitial", "load").size();
    const auto analyticsBefore = trace.OfKind("analytics").size();
    ads->ShowInterstitial();
    EXPECT_EQ(ads->counters.interstitialsShown, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(trace.OfKind("analytics").size(), analyticsBefore);
    EXPECT_GT(AdLines("AdMob", "interstitial", "load").size(), admobLoads);
    EXPECT_GT(AdLines("AppLovin", "interstitial", "load").size(), appLovinLoads);
}

TEST_F(Ads, EveryNetworksWatchedVideoPaysTheConfiguredRewardToTheLastHandler) {
    Init();
    std::vector<std::string> paid;
    // The slot holds one handler, so the second assignment replaces the first and "first" must not
    // appear among the payments.
    ads->OnRewardedVideoCompleted = [&](int reward) { paid.push_back("first " + std::to_string(reward)); };
    ads->OnRewardedVideoCompleted = [&](int reward) { paid.push_back("last " + std::to_string(reward)); };
    ASSERT_TRUE(ads->ShowRewardedVideo());
    EXPECT_EQ(ads->counters.rewardedShown[2], 1) << "UnityAds is first in the rewarded order";
    // The video closes after 1.0 s and its reward then travels through the main thread, so two
    // seconds are enough for the first payment.
    RunSeconds(2.0);
    // This event and the next call enter the manager directly, without a video having been shown.
    // They name 5 and 10 coins, yet each pays 75, and the handler still stands after the first
    // payment.
    ads->onAppLovinEventReceived("REWARDAPPROVEDINFO|5|coins");
    ads->HandleRewardBasedVideoRewarded({"coins", 10});
    EXPECT_EQ(paid, (std::vector<std::string>{"last 75", "last 75", "last 75"}));

    // Neither of these endings pays. They differ in the log: a skip is a warning, a failed show is
    // an error.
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
    // Called directly to prove that the refused request did not clear or use up the handler.
    ads->VideoWatchedCompletely(75);
    EXPECT_EQ(calls, 1);
}

TEST_F(Ads, ADeclinedConsentReachesEveryNetworkAtOnceAndRidesOnEveryLaterRequest) {
    Init();
    // Opens an AdMob banner first, so that the consent change below has a banner to reload besides
    // the interstitial and the rewarded video.
    ads->ShowBanner(0);
    EXPECT_NE(AdLines("AdMob", "rewarded", "load").back().find("npa=0"), std::string::npos);
    // Marks where the trace stands before the change. Earlier loads carry npa=0 by right, so the
    // loop below starts from this index.
    const auto before = trace.OfKind("ad").size();
    ads->SetPersonalizedAds(false);
    // A declined answer is stored as -1 and an accepted one as 1, which keeps 0 free as the
    // caller's default for no answer yet.
    EXPECT_EQ(Secure::SecurePlayerPrefs::GetInt("personalized_ads", 0, true), -1);
    EXPECT_EQ(ads->appLovin()->userConsent(), false) << "at once, not at the next start";
    EXPECT_EQ(ads->unityAds()->MetaDataValue("gdpr", "consent"), "false");
    EXPECT_EQ(AdLines("AppLovin", "consent", "set").back(), "false");
    EXPECT_EQ(AdLines("UnityAds", "gdpr", "set").back(), "consent=false");
    // Refills, the interstitial walk, banners and retries: every AdMob request from now on.
    ads->ShowInterstitial();
    RunSeconds(2.0);
    ads->ShowBanner(1);
    // Stands for the end of an AdMob video and makes the manager ask for the next one, which gives
    // one more request to inspect.
    ads->HandleRewardBasedVideoClosed();
    const auto lines = trace.OfKind("ad");
    // Counted so that the loop cannot pass by finding no loads: at least five are required, three
    // of them the reloads caused by the new answer.
    int admobLoads = 0;
    for (std::size_t i = before; i < lines.size(); ++i) {
        if (lines[i]["network"] != "AdMob" || lines[i]["action"] != "load") continue;
        ++admobLoads;
        EXPECT_NE(lines[i]["detail"].get<std::string>().find("npa=1"), std::string::npos) << lines[i].dump();
    }
    EXPECT_GE(admobLoads, 5) << "interstitial, rewarded and banner reloaded under the new answer, then the refills";
}

TEST_F(Ads, TheStoredAnswerIsGivenToEachNetworkAtStart) {
    Secure::SecurePlayerPrefs::SetInt("personalized_ads", -1, true);
    Init();
    // Comparing with a one-element list checks two things at once, that the network was told the
    // stored answer and that it was told exactly once.
    EXPECT_EQ(AdLines("AppLovin", "consent", "set"), (std::vector<std::string>{"false"}));
    EXPECT_EQ(AdLines("UnityAds", "gdpr", "set"), (std::vector<std::string>{"consent=false"}));
    for (const char* format : {"interstitial", "rewarded"})
        for (const std::string& load : AdLines("AdMob", format, "load"))
            EXPECT_NE(load.find("npa=1"), std::string::npos) << format << ": " << load;
}

// "AAAAAAAAAAAAAAAAAAAAAA==" is one cipher block that decrypts to no integer;
// a value stored under other secure-store settings reads the same way.
TEST_F(Ads, AnUnreadableStoredConsentStartsTheNetworksWithoutPersonalisedAdsAndAsksAgain) {
    // Written through the plain preferences, past the encryption that SecurePlayerPrefs would
    // apply, so the manager meets a stored value it cannot read.
    engine::PlayerPrefs::SetString("personalized_ads", "AAAAAAAAAAAAAAAAAAAAAA==");
    ASSERT_NO_THROW(Init());
    EXPECT_FALSE(ads->showPersonalizedAds);
    EXPECT_NE(AdLines("AdMob", "rewarded", "load").back().find("npa=1"), std::string::npos);
    EXPECT_EQ(ads->appLovin()->userConsent(), false);
    // Each match adds one. The unreadable value must be reported a single time, although several
    // networks depend on the answer.
    int reports = 0;
    for (const auto& text : Errors()) reports += text.find(AdsManager::CONSENT_UNREADABLE_LOG) != std::string::npos;
    EXPECT_EQ(reports, 1);
    // The argument is the fallback. An unreadable value yields it just as a missing one would, so
    // the question can be put to the player again.
    EXPECT_EQ(AdsManager::StoredConsent(0), 0) << "the privacy question counts it as never answered";
    ads->SetPersonalizedAds(true);
    EXPECT_EQ(AdsManager::StoredConsent(0), 1) << "the next answer replaces it";
}

TEST_F(Ads, BannerIndexesOutOfRangeAreLoggedExactly) {
    Init();
    // The three calls cover the first index past the two slots, one below zero and one far beyond.
    // The texts differ on purpose: only the message for showing has the "Rezavaz Orod: " prefix.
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
    // This copy of the pointer lets the test compare later views with the first one, and ask it
    // whether it was destroyed after the slot has let go of it.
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
    // The banner's load takes 0.5 s, so it cannot be on screen before then.
    RunSeconds(0.6);  // the banner loads first
    EXPECT_TRUE(ads->appLovin()->IsBannerShown());
    EXPECT_EQ(ads->appLovin()->bannerX(), -20000.0f) << "BottomLeft: left";
    EXPECT_EQ(ads->appLovin()->bannerY(), -50000.0f) << "BottomLeft: bottom";
    // Slot 1 asked for the banner and slot 0 is hidden. AppLovin has one banner for both, so the
    // slot number does not protect it.
    ads->HideBanner(0);
    EXPECT_FALSE(ads->appLovin()->IsBannerShown()) << "hiding any slot hides the one banner";
    const std::pair<float, float> top{-10000.0f, -40000.0f};
    EXPECT_EQ(AdsManager::AppLovinPosition(0), top) << "Top takes the default pair";
    // A position code the table does not hold, such as 9, falls back to the same pair as Top. Code
    // 6 in the next check has an entry of its own.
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
    // Three ShowBanner calls were queued, but the manager subscribed once. A second subscription
    // would replay the queue twice.
    EXPECT_EQ(crossPromo->OnMoreGamesPlayGameClicked.Count(), 1u) << "the handler joins once";
    ASSERT_TRUE(ads->pendingBanners);
    // The queue keeps the order of the requests and their duplicates, so slot 0 stands in it
    // twice.
    EXPECT_EQ(*ads->pendingBanners, (std::vector<int>{0, 1, 0}));
    EXPECT_FALSE(ads->bannerView[0]);
    // The list is marked as closed before the button's event fires, so the replay runs with
    // nothing in front of the banners. Slot 1 gets its view too, since the earlier hide left its
    // request queued.
    crossPromo->isCrossPromoListDisplayed = false;
    crossPromo->OnMoreGamesPlayGameClicked.Invoke();
    EXPECT_TRUE(ads->bannerView[0] && ads->bannerView[1]);
    EXPECT_TRUE(ads->pendingBanners->empty());
    // The handler leaves once the queue is served, so a later wait can subscribe afresh and again
    // just once.
    EXPECT_EQ(crossPromo->OnMoreGamesPlayGameClicked.Count(), 0u);
}

TEST_F(Ads, OneFullScreenAdAtATimeAndOneRewardPerVideo) {
    Init();
    int paid = 0;
    ads->OnRewardedVideoCompleted = [&](int) { ++paid; };
    // Three requests in one frame: the first video covers the screen, the others are refused.
    EXPECT_TRUE(ads->ShowRewardedVideo());
    EXPECT_FALSE(ads->ShowRewardedVideo());
    EXPECT_FALSE(ads->ShowRewardedVideo());
    ads->ShowInterstitial();
    EXPECT_TRUE(ads->IsShowingAd());
    EXPECT_EQ(ads->counters.rewardedShown, (std::array<int, 3>{0, 0, 1}));
    EXPECT_EQ(ads->counters.interstitialsShown, (std::array<int, 3>{0, 0, 0}));
    // A refused request is not counted as a request. Three videos and one interstitial were asked
    // for, but one rewarded request and no interstitial request remain.
    EXPECT_EQ(ads->counters.rewardedRequests, 1);
    EXPECT_EQ(ads->counters.interstitialRequests, 0);
    EXPECT_TRUE(ads->appLovin()->IsIncentInterstitialReady()) << "the other networks' stock is untouched";
    EXPECT_TRUE(engine().input().IsCovered());
    RunSeconds(1.5);
    EXPECT_FALSE(ads->IsShowingAd());
    EXPECT_FALSE(engine().input().IsCovered());
    EXPECT_EQ(paid, 1);
    // The refused calls must also stay out of analytics, so one ad_start is expected for the four
    // attempts.
    int starts = 0;
    for (const auto& event : trace.OfKind("analytics")) starts += event["event"] == "ad_start";
    EXPECT_EQ(starts, 1);
}

// A video's reward reaches the game after the video has left the screen (a frame
// later through the main thread, or seconds later from a slow SDK); a caller that
// sets the slot and asks again meanwhile (another store item) must not take it.
struct LateReward {
    // Spelled as in the preference lists, because the test puts it at the head of the rewarded
    // order. It also forms the start of the test's name.
    const char* network;
    // Extra seconds before the network's events are delivered; 0 leaves just the hop through the
    // main thread.
    double delay;
};

// Runs on the same fixture as the other tests and adds the parameter, so each network and delay
// pair gets a manager of its own.
class LateRewards : public Ads, public testing::WithParamInterface<LateReward> {};

TEST_P(LateRewards, AVideosRewardGoesOnceToWhatAskedForItWhateverIsAskedForAfter) {
    const LateReward late = GetParam();
    // The network under test first, the others behind it, so a second request would find a video.
    AdKeysController::RewardedVideoPreferences = std::string(late.network) + ",UnityAds,AppLovin,Admob";
    for (auto* network : {&ads->simulation.admob, &ads->simulation.unityads, &ads->simulation.applovin})
        network->deliveryDelay = late.delay;
    // The fixture's Init waits one second, which is too short when answers come late. Here the
    // wait grows with the delay, to 5 s for a delay of 4.
    ads->Init();
    RunSeconds(1.0 + late.delay);
    std::vector<std::string> paid;
    // Matches whole strings, so counting "coins 75" checks both who was paid and how much.
    auto count = [&](const std::string& what) { return std::count(paid.begin(), paid.end(), what); };
    auto coins = [&](int reward) { paid.push_back("coins " + std::to_string(reward)); };
    auto grenades = [&](int) { paid.push_back("grenades"); };

    // Two presses in one frame: the second item's request is refused and takes nothing.
    ads->OnRewardedVideoCompleted = coins;
    ASSERT_TRUE(ads->ShowRewardedVideo());
    // The coins video is already playing when the slot changes hands. Its reward must still go to
    // the coins handler, so the payee has to be fixed when the video is shown and not when the
    // reward arrives.
    ads->OnRewardedVideoCompleted = grenades;
    EXPECT_FALSE(ads->ShowRewardedVideo());

    // The first frame the screen is free again: the reward may not have arrived yet.
    for (int frame = 0; frame < 1000 && ads->IsShowingAd(); ++frame) RunFrames(1);
    // The frame loop above is bounded, so an ad that never closes fails here instead of hanging
    // the test.
    ASSERT_FALSE(ads->IsShowingAd());
    // Counts the videos shown while the grenades handler was in the slot, which is also the number
    // of grenade payments to expect.
    int grenadeVideos = 0;
    // Both states are allowed on this frame. With no delay the reward may already be in, and then
    // a new video may start; otherwise the outcome is pending and a request must be refused.
    const bool coinsArrived = count("coins 75") == 1;
    if (!coinsArrived) {
        EXPECT_TRUE(ads->IsRewardPending());
        EXPECT_FALSE(ads->ShowRewardedVideo()) << "refused while the coins video's outcome is on its way";
    } else if (ads->ShowRewardedVideo()) {
        ++grenadeVideos;  // settled already: the grenades get a video of their own
    }
    // Long enough for a grenades video started just above to close after 1.0 s and for its delayed
    // reward to arrive as well.
    RunSeconds(2.0 + late.delay);
    EXPECT_EQ(count("coins 75"), 1) << "paid once, to the coins";
    EXPECT_EQ(count("grenades"), grenadeVideos);
    EXPECT_FALSE(ads->IsRewardPending());

    // Once it has ended, the next request is the grenades' own.
    RunSeconds(2.0);
    // The slot still holds the grenades handler set near the start, as nothing has replaced it
    // since.
    ASSERT_TRUE(ads->ShowRewardedVideo());
    ++grenadeVideos;
    ads->OnRewardedVideoCompleted = coins;  // set by someone else while the grenades' video plays
    RunSeconds(3.0 + late.delay);
    EXPECT_EQ(count("grenades"), grenadeVideos);
    // Still one: putting coins back into the slot during the grenades' video earned it nothing.
    EXPECT_EQ(count("coins 75"), 1);
}

INSTANTIATE_TEST_SUITE_P(Delays, LateRewards,
                         testing::Values(LateReward{"Admob", 0}, LateReward{"AppLovin", 0}, LateReward{"UnityAds", 0},
                                         LateReward{"Admob", 4}, LateReward{"AppLovin", 4}, LateReward{"UnityAds", 4}),
                         [](const testing::TestParamInfo<LateReward>& info) {
                             // Gives names such as AdmobLate and UnityAdsNextFrame. GoogleTest
                             // needs parameter names that are unique within the suite and free of
                             // spaces and punctuation.
                             return std::string(info.param.network) + (info.param.delay > 0 ? "Late" : "NextFrame");
                         });

// A network that never reports how its video ended holds rewarded videos back only for a while.
TEST_F(Ads, AVideoWhoseEndIsNeverReportedStopsHoldingTheNextOneBack) {
    // With a single network in the order, no other one can step in and hide the refusal that is
    // tested here.
    AdKeysController::RewardedVideoPreferences = "AppLovin";
    Init();
    ASSERT_TRUE(ads->ShowRewardedVideo());
    ads->appLovin()->SetUnityAdListener("");  // its events reach nobody from now on
    // The video has left the screen after 1.0 s, so what refuses the next request is the missing
    // outcome and not a covered screen.
    RunSeconds(3.0);
    EXPECT_TRUE(ads->IsRewardPending());
    EXPECT_FALSE(ads->ShowRewardedVideo());
    // Added to the 3 s already run, this goes past the limit whether the wait is measured from the
    // show or from the close.
    RunSeconds(AdsManager::REWARD_WAIT_LIMIT);
    EXPECT_FALSE(ads->IsRewardPending());
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, AdsManager::REWARD_UNANSWERED_LOG));
    EXPECT_TRUE(ads->ShowRewardedVideo());
}

// Pacing: a location the rules let through is held back (traced, counted, no
// network asked, not a failed show) while the last full-screen ad ended too
// recently, on pause, or once one was shown since the mission started.
TEST_F(Ads, PacingHoldsInterstitialsBackByGapPauseAndMission) {
    Init();
    // Lists the held-back locations in the order they were traced, and checks on the way that no
    // line names a network.
    auto paced = [&] {
        std::vector<std::string> held;
        for (const auto& line : trace.OfKind("ad"))
            if (line["action"] == "paced") {
                EXPECT_EQ(line["network"], "") << "no network was asked";
                held.push_back(line["location"].get<std::string>());
            }
        return held;
    };
    // Reports whether the location led to an ad by comparing the shown counters before and after.
    // It also checks that a held-back location does not count as a failed show, then runs 1.5 s,
    // which later time sums must include.
    auto shows = [&](Location location) {
        const auto before = ads->counters.interstitialsShown;
        const int failedBefore = ads->counters.interstitialsFailed[0] + ads->counters.interstitialsFailed[1] + ads->counters.interstitialsFailed[2];
        ads->ShowAds(location);
        EXPECT_EQ(ads->counters.interstitialsFailed[0] + ads->counters.interstitialsFailed[1] + ads->counters.interstitialsFailed[2], failedBefore);
        const bool shown = ads->counters.interstitialsShown != before;
        RunSeconds(1.5);  // the ad has gone and its stock is back
        return shown;
    };

    // The gap runs from the end of the last full-screen ad, a rewarded video too.
    ads->pacing = AdsSDK::AdPacing{60.0, true, false};
    // No full-screen ad has ended yet, so the 60 s gap has nothing to run from and the first one
    // passes.
    EXPECT_TRUE(shows(Location::Back));
    RunSeconds(56.0);  // 56.5 s since it ended
    EXPECT_FALSE(shows(Location::MainMenu));
    // The refused call also ran 1.5 s, hence 56.5 + 1.5 + 3.0 = 61 s since the last ad ended.
    RunSeconds(3.0);  // 61 s
    EXPECT_TRUE(shows(Location::MainMenu));
    // Takes the gap after the MainMenu interstitial to 60.5 s. The refusal of Back below can then
    // only be due to the rewarded video that ended in between.
    RunSeconds(60.0);
    ASSERT_TRUE(ads->ShowRewardedVideo());
    RunSeconds(1.5);
    EXPECT_FALSE(shows(Location::Back)) << "right after a rewarded video";

    // Pause never, and one from one mission's start to the next.
    ads->pacing = AdsSDK::AdPacing{0.0, false, true};
    EXPECT_FALSE(shows(Location::Paused));
    ads->MissionStarted();
    // Refused again right after a mission start, when the mission's one ad is still unspent. So it
    // is the pause rule that holds it back.
    EXPECT_FALSE(shows(Location::Paused));
    EXPECT_TRUE(shows(Location::Back));
    EXPECT_FALSE(shows(Location::MainMenu));
    ads->MissionStarted();
    EXPECT_TRUE(shows(Location::MainMenu));

    // One entry for each refusal above, in order: MainMenu inside the gap, Back after the video,
    // Paused twice, and MainMenu as the mission's second.
    EXPECT_EQ(paced(), (std::vector<std::string>{"MainMenu", "Back", "Paused", "Paused", "MainMenu"}));
    EXPECT_EQ(ads->counters.interstitialsPaced, 5);
    EXPECT_EQ(ads->counters.pacedAt[static_cast<std::size_t>(Location::Paused)], 2);
    // The four walks are the four calls that returned true: Back, MainMenu, Back and MainMenu.
    EXPECT_EQ(ads->counters.interstitialRequests, 4) << "a held-back location asks no network";
}

// Held back, PlayNext keeps the run's one turn; the level screens draw as they always did.
TEST_F(Ads, PacingNeitherSpendsPlayNextNorMovesTheGamesDraws) {
    Init();
    // No gap and pause allowed, so one ad per mission is the only pacing rule at work in this
    // test.
    ads->pacing = AdsSDK::AdPacing{0.0, true, true};
    ads->ShowAds(Location::Back);
    ASSERT_EQ(ads->counters.interstitialRequests, 1);
    ads->ShowAds(Location::PlayNext);
    // Being held back must not set the flag. Otherwise the PlayNext call after the next mission
    // start would find the run's single turn already gone.
    EXPECT_FALSE(ads->isPlayNextAdShown);
    ads->MissionStarted();
    RunSeconds(1.5);
    ads->ShowAds(Location::PlayNext);
    EXPECT_TRUE(ads->isPlayNextAdShown);

    // Compares two runs from the same seed. Twenty held-back LevelClear calls must use up exactly
    // twenty draws, like the twenty plain Range(0, 5) calls below, or the game's later random
    // numbers would shift with the pacing settings.
    engine::Random::InitState(7);
    for (int i = 0; i < 20; ++i) ads->ShowAds(Location::LevelClear);  // all held back: one per mission
    // The wide range makes it very unlikely that two generators in different states give the same
    // number here.
    const int next = engine::Random::Range(0, 1000000);
    engine::Random::InitState(7);
    for (int i = 0; i < 20; ++i) engine::Random::Range(0, 5);
    EXPECT_EQ(next, engine::Random::Range(0, 1000000));
    // Shows that pacing really held some of the calls back. The exact number depends on which
    // draws let LevelClear through, so it is not fixed.
    EXPECT_GT(ads->counters.pacedAt[static_cast<std::size_t>(Location::LevelClear)], 0);
}

// Needs no manager or engine, since the parser takes JSON and returns the settings with a list of
// errors.
TEST(AdPacingBlock, ReadsItsMembersAndNamesEveryWrongOne) {
    struct Case {
        const char* text;
        AdsSDK::AdPacing expected;
        // Compared with its order: the unknown member comes first, then the known ones as the
        // settings list them.
        std::vector<std::string> errors;
    };
    // A wrong member keeps its default and does not stop the others from being read, so the third
    // case gathers three errors in one pass. The misspelt onePerMision does not set onePerMission,
    // and 1e300 is valid JSON but lies outside 0 to 86400.
    const Case cases[] = {
        {R"({"secondsBetween": 90, "onPause": true, "onePerMission": false})", {90.0, true, false}, {}},
        {R"({})", {}, {}},
        {R"({"secondsBetween": -1, "onPause": "no", "onePerMision": true})",
         {},
         {"game data: adPacing.onePerMision is not a setting here (known: secondsBetween, onPause, onePerMission)",
          "game data: adPacing.secondsBetween must be a number of seconds from 0 to 86400; the default is kept",
          "game data: adPacing.onPause must be true or false; the default is kept"}},
        {R"({"secondsBetween": 1e300})", {}, {"game data: adPacing.secondsBetween must be a number of seconds from 0 to 86400; the default is kept"}},
        {R"([60])", {}, {"game data: adPacing must be an object; the defaults are kept"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = AdsSDK::ParseAdPacing(nlohmann::json::parse(c.text));
        EXPECT_EQ(read.pacing.secondsBetween, c.expected.secondsBetween);
        EXPECT_EQ(read.pacing.onPause, c.expected.onPause);
        EXPECT_EQ(read.pacing.onePerMission, c.expected.onePerMission);
        EXPECT_EQ(read.errors, c.errors);
    }
}

TEST_F(Ads, AnInterstitialAskedForUnderAnotherAdIsNeitherCountedNorDropped) {
    // Both orders name AdMob alone, so the loaded interstitial and the playing video belong to the
    // same network, where a mix-up would cost the stock.
    AdKeysController::InterstitialPreferences = "Admob";
    AdKeysController::RewardedVideoPreferences = "Admob";
    Init();
    ASSERT_TRUE(ads->ShowRewardedVideo());
    // Kept to compare by identity: the refused request must leave this very ad loaded, not drop it
    // and load another.
    const auto held = ads->interstitial;
    ASSERT_TRUE(held && held->IsLoaded());
    ads->ShowAds(Location::Back);
    EXPECT_EQ(ads->interstitial, held) << "still the one loaded";
    EXPECT_TRUE(held->IsLoaded());
    EXPECT_EQ(ads->counters.interstitialsShown, (std::array<int, 3>{0, 0, 0}));
    for (const auto& event : trace.OfKind("analytics"))
        if (event["event"] == "ad_start") {
            // The default is false, so an ad_start without the member fails here. The video's own
            // start is the one event of this kind that may appear.
            EXPECT_EQ(event["params"].value("rewarded", false), true);
        }
}

// A network that had an ad ready but could not put it on screen: the ad is not
// counted or reported, the next network of the order gets its turn, the failed
// one is counted apart and asked for again.
TEST_F(Ads, FailedShowsAreCountedApartAndTheWalkGoesOn) {
    struct Case {
        const char* name;
        std::vector<platform::ads::AdNetworkSimulation*> failing;
        bool rewarded;
        std::array<int, 3> shown, failed;
        // Whether an ad ended up on screen. It also decides how many analytics events are
        // expected: one if so, none if not.
        bool result;
    };
    // Set before Init, so AppLovin fails in both cases. The other two networks stay able to show
    // until the rewarded case changes them.
    ads->simulation.applovin.ending = platform::ads::AdEnding::Failed;
    Init();
    for (const Case& c : {Case{"interstitial: AppLovin fails, AdMob shows", {}, false, {1, 0, 0}, {0, 1, 0}, true},
                          Case{"rewarded: every network fails", {}, true, {0, 0, 0}, {1, 1, 1}, false}}) {
        SCOPED_TRACE(c.name);
        if (c.rewarded) {
            for (auto* network : std::initializer_list<platform::ads::SimulatedNetwork*>{ads->admob(), ads->unityAds()}) {
                // Takes a copy of the running network's settings, alters the ending and hands it
                // back, so its fill and timings stay as they were.
                auto failing = network->simulation();
                failing.ending = platform::ads::AdEnding::Failed;
                network->SetSimulation(failing);
            }
        }
        const auto reportsBefore = trace.OfKind("analytics").size();
        // ShowInterstitial gives no answer of its own to compare, so the comma expression calls it
        // and then asks whether an ad is on screen.
        const bool result = c.rewarded ? ads->ShowRewardedVideo() : (ads->ShowInterstitial(), ads->IsShowingAd());
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(c.rewarded ? ads->counters.rewardedShown : ads->counters.interstitialsShown, c.shown);
        EXPECT_EQ(c.rewarded ? ads->counters.rewardedFailed : ads->counters.interstitialsFailed, c.failed);
        EXPECT_EQ(trace.OfKind("analytics").size() - reportsBefore, c.result ? 1u : 0u);
        // Lets the shown interstitial close and the stock reload, so the next case starts with a
        // free screen.
        RunSeconds(2.0);
    }
    // Every failed show was followed by a fresh load of that network's video.
    EXPECT_EQ(AdLines("AdMob", "rewarded", "load").size(), 2u);
    EXPECT_TRUE(ads->appLovin()->IsIncentInterstitialReady());
}

TEST_F(Ads, TheRewardedAnswerComesFromTheRewardedOrder) {
    AdKeysController::RewardedVideoPreferences = "Admob";
    Fill(ads->simulation.admob, false);
    Init();
    ASSERT_TRUE(ads->unityAds()->IsReady()) << "UnityAds has interstitials and videos ready";
    EXPECT_FALSE(ads->IsRewardedVideoAvailable()) << "but the order names only AdMob, which has none";
    EXPECT_FALSE(ads->ShowRewardedVideo());
    // The order is read anew with each question, so adding AppLovin, which already has a video,
    // changes the answer at once.
    AdKeysController::RewardedVideoPreferences = "Admob,AppLovin";
    EXPECT_TRUE(ads->IsRewardedVideoAvailable());
}

// Stock that failed to load is asked for again after 2, 4, 8 ... s, capped at
// 64 s, on the unscaled clock; a success starts the waits over.
TEST_F(Ads, FailedLoadsAreRetriedWithABackOffThatASuccessResets) {
    struct Case {
        // The name as the trace writes it, "AdMob", which differs from the "Admob" of the
        // preference lists.
        const char* network;
        const char* format;
        /// Starts the stock's first load, once the manager runs.
        std::function<void()> start;
        /// Spends what loaded, so that a new load follows; empty: the stock stays once loaded.
        std::function<void()> spend;
    };
    // Makes one network the whole order for all three formats, so that spending stock cannot be
    // served by another network.
    auto order = [](const char* name) {
        AdKeysController::InterstitialPreferences = name;
        AdKeysController::RewardedVideoPreferences = name;
        AdKeysController::BannerPreferences = name;
    };
    const Case cases[] = {
        {"AdMob", "rewarded", [&] { order("Admob"); }, [&] { ads->ShowRewardedVideo(); }},
        {"AdMob", "interstitial", [&] { order("Admob"); }, [&] { ads->ShowInterstitial(); }},
        {"AppLovin", "rewarded", [&] { order("AppLovin"); }, [&] { ads->ShowRewardedVideo(); }},
        {"AppLovin", "interstitial", [&] { order("AppLovin"); }, [&] { ads->ShowInterstitial(); }},
        {"AdMob", "banner", [&] {
             order("Admob");
             // A banner is loaded when it is first asked for, while the other formats begin
             // loading at Init. Their start steps therefore only set the order.
             ads->ShowBanner(0);
         },
         [&] {
             ads->DestoryBanner(0);
             ads->ShowBanner(0);
         }},
        {"AppLovin", "banner", [&] {
             order("AppLovin");
             ads->ShowBanner(0);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.network) + " " + c.format);
        // The loop rebuilds the fixture by hand, so each case has a fresh manager whose back-off
        // starts at 2 s. GoogleTest's own TearDown then closes the last one.
        TearDown();
        SetUp();
        Fill(ads->simulation.admob, false);
        Fill(ads->simulation.applovin, false);
        Init();
        c.start();
        engine().SetTimeScale(0);  // the waits run on the unscaled clock
        // With the waits listed below, the eighth load comes 193.5 s after the first, so 260 s
        // leaves room for it and for a banner that started a second later.
        RunSeconds(260);
        // Times are kept only while they rise, so two loads traced at the same moment count as one
        // and give no zero gap.
        std::vector<double> loads;
        for (const auto& line : trace.OfKind("ad"))
            if (line["network"] == c.network && line["format"] == c.format && line["action"] == "load" &&
                (loads.empty() || line["t"].get<double>() > loads.back()))
                loads.push_back(line["t"].get<double>());
        ASSERT_GE(loads.size(), 8u);
        const std::vector<double> waits = {2, 4, 8, 16, 32, 64, 64};
        // The gap between two loads is the 0.5 s the failed load takes to answer plus the wait, so
        // the first ones are 2.5, 4.5 and 8.5 s.
        for (std::size_t i = 0; i < waits.size(); ++i)
            EXPECT_NEAR(loads[i + 1] - loads[i], 0.5 + waits[i], 0.1) << "wait " << i;

        // The network fills again: the next retry (at most 64 s away) finds an ad.
        platform::ads::SimulatedNetwork* network =
            std::string(c.network) == "AdMob" ? static_cast<platform::ads::SimulatedNetwork*>(ads->admob()) : ads->appLovin();
        auto simulation = network->simulation();
        simulation.fill = AdFill::Always;
        network->SetSimulation(simulation);
        // Covers the longest wait of 64 s plus the 0.5 s load.
        RunSeconds(65);
        if (std::string(c.format) == "banner") {
            EXPECT_TRUE(ads->IsBannerShown(0));
        }
        if (!c.spend) continue;
        // After that success, the next failure waits 2 s again.
        simulation.fill = AdFill::Never;
        // Must come before spend, which starts the next load; with the network still filling, that
        // load would succeed and there would be no failure to time.
        network->SetSimulation(simulation);
        c.spend();
        // A load begun with the show fails at 0.5 s and is retried at 2.5 s; one begun when the ad
        // closes at 1.0 s is retried at 3.5 s. Both retries fall between 1.5 and 4.0 s, and the
        // one after needs a 4 s wait. Without the reset the window would stay empty.
        RunSeconds(1.5);
        const auto afterFailure = AdLines(c.network, c.format, "load").size();
        RunSeconds(2.5);
        EXPECT_EQ(AdLines(c.network, c.format, "load").size(), afterFailure + 1) << "back to a 2 s wait";
    }
}

TEST_F(Ads, AppLovinsRewardedVideoIsAskedForAtStart) {
    Init();
    // No one has asked to show a video yet, so the ready one was loaded by the manager's start and
    // not by a refill.
    EXPECT_EQ(ads->counters.rewardedRequests, 0);
    EXPECT_TRUE(ads->appLovin()->IsIncentInterstitialReady());
}

TEST_F(Ads, IsBannerShownFollowsTheScreen) {
    Fill(ads->simulation.admob, false);
    Init();
    ads->ShowBanner(0);
    RunSeconds(1.0);
    EXPECT_FALSE(ads->IsBannerShown(0)) << "an AdMob view that failed to load shows nothing";

    AdKeysController::BannerPreferences = "AppLovin";
    // Takes down slot 0's failed AdMob view, so that what appears next is AppLovin's banner.
    ads->DestroyAllBanners();
    ads->ShowBanner(0);
    RunSeconds(1.0);
    EXPECT_TRUE(ads->IsBannerShown(0));
    EXPECT_FALSE(ads->IsBannerShown(1));
    ads->ShowBanner(1);
    // Shorter than the 0.5 s load: the loaded banner moves to the other slot without being fetched
    // again.
    RunSeconds(0.1);
    EXPECT_FALSE(ads->IsBannerShown(0)) << "the one banner moved to slot 1";
    EXPECT_TRUE(ads->IsBannerShown(1));
    ads->ShowBanner(0);
    ads->HideBanner(1);
    EXPECT_FALSE(ads->IsBannerShown(0)) << "hiding slot 1 took the shared banner off the screen";
}

// The networks' threads hand their events over the same way the manager's
// handlers do: every event arrives once, on the main thread, in each network's order.
TEST_F(Ads, TenThousandEventsFromTheNetworkThreadsArriveOnceEachInOrder) {
    constexpr int PER_NETWORK = 5000;
    // Needs no lock as long as the handlers run on the main thread. The flag below is atomic
    // because it would be written from another thread in just the case it is there to detect.
    std::vector<int> seen[2];
    std::atomic<bool> offMain{false};
    const auto mainThread = std::this_thread::get_id();
    {
        platform::ads::NetworkThread networks[2];
        for (int n = 0; n < 2; ++n) {
            for (int i = 0; i < PER_NETWORK; ++i) {
                // Each event makes two hops, from the test to a network thread and from there to
                // the main thread. The indexes are captured by value, as the loops have moved on
                // by the time the handlers run.
                networks[n].Post([&, n, i, mainThread] {
                    engine::MainThread::Post([&, n, i, mainThread] {
                        if (std::this_thread::get_id() != mainThread) offMain = true;
                        seen[n].push_back(i);
                    });
                });
            }
        }
        // Bounded, so a lost event ends in the size check below instead of an endless loop.
        for (int frame = 0; frame < 10000 && (seen[0].size() < PER_NETWORK || seen[1].size() < PER_NETWORK); ++frame)
            RunFrames(1);
        // Drains the threads and runs one more frame, so an event delivered twice would still
        // arrive and make the list too long.
        for (auto& network : networks) network.Flush();
        RunFrames(1);
    }
    EXPECT_FALSE(offMain);
    for (auto& events : seen) {
        // An assertion, because the loop after it indexes up to PER_NETWORK. The right size with
        // value i at place i rules out loss, repeats and swaps within a network; the order between
        // the two networks is left open.
        ASSERT_EQ(events.size(), static_cast<std::size_t>(PER_NETWORK));
        for (int i = 0; i < PER_NETWORK; ++i) ASSERT_EQ(events[static_cast<std::size_t>(i)], i);
    }
}

}  // namespace
