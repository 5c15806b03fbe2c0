// AppLovin stand-in: events reach the listener object's method on the main
// thread, once each and in order, also in a burst from several networks.
#include <gtest/gtest.h>

#include <thread>

#include "AdTestSupport.h"
#include "engine/core/MainThread.h"
#include "platform/ads/AppLovin.h"
#include "support/EngineFixture.h"

using namespace platform::ads;
using ads_test::EventListener;

// Runs the simulated AppLovin network against a listener object that it knows only by name.
// Listener makes the object and Started brings up a network that reports to it; loads then take 1
// second and shown ads last 2. The network's own state changes first and the listener hears of it
// on the main thread in a later frame, so tests can check the state at once but must run further
// frames before checking events.
class AppLovinTest : public testing_support::EngineTest {
protected:
    static AdNetworkSimulation Simulation(AdEnding ending = AdEnding::Watched) {
        AdNetworkSimulation simulation;
        simulation.loadDelay = 1;
        simulation.closeAfter = 2;
        simulation.ending = ending;
        simulation.rewardAmount = 5;
        return simulation;
    }
    EventListener& Listener(const std::string& name) { return Make(name).AddComponent<EventListener>(); }
    static std::unique_ptr<AppLovin> Started(const std::string& listener, const AdNetworkSimulation& simulation) {
        auto applovin = std::make_unique<AppLovin>(simulation);
        applovin->SetUnityAdListener(listener);
        applovin->SetSdkKey("sdk-key");
        applovin->InitializeSdk();
        return applovin;
    }

    testing_support::TraceCapture trace_;
};

TEST_F(AppLovinTest, EventsReachTheListenerOnTheMainThreadAfterTheNextDrain) {
    EventListener& listener = Listener("AdsManager");
    auto applovin = Started("AdsManager", Simulation());
    applovin->PreloadInterstitial();
    applovin->PreloadInterstitial();  // one at a time
    // Exactly the load delay, with no frame to spare: the ad is ready, but its event is still
    // waiting for the next drain.
    RunSeconds(1.0);
    ASSERT_TRUE(applovin->HasPreloadedInterstitial());
    EXPECT_TRUE(listener.events.empty()) << "the event of this frame is heard in the next one";
    RunFrames(1);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"LOADEDINTER"}));
    applovin->ShowInterstitial();
    EXPECT_TRUE(applovin->IsShowingAd());
    RunSeconds(2.1);
    // A single LOADEDINTER shows that the second preload was not answered separately.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"LOADEDINTER", "DISPLAYEDINTER", "HIDDENINTER"}));
    for (auto id : listener.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(AppLovinTest, RewardedOutcomes) {
    struct Case {
        AdEnding ending;
        std::vector<std::string> events;
    };
    // A reward arrives as event, amount and type joined by bars, so the rewardAmount of 5 gives
    // REWARDAPPROVEDINFO|5|coins, ahead of the hidden event. An ad skipped early is still reported
    // hidden, but one that failed to display never is.
    for (const Case& c :
         {Case{AdEnding::Watched, {"LOADEDREWARDED", "DISPLAYEDREWARDED", "REWARDAPPROVEDINFO|5|coins", "HIDDENREWARDED"}},
          Case{AdEnding::Skipped, {"LOADEDREWARDED", "DISPLAYEDREWARDED", "USERCLOSEDEARLY", "HIDDENREWARDED"}},
          Case{AdEnding::Failed, {"LOADEDREWARDED", "DISPLAYFAILEDREWARDED"}}}) {
        SCOPED_TRACE(std::string(AdEndingName(c.ending)));
        EventListener& listener = Listener("Listener");
        auto applovin = Started("Listener", Simulation(c.ending));
        applovin->LoadIncentInterstitial();
        RunSeconds(1.1);
        ASSERT_TRUE(applovin->IsIncentInterstitialReady());
        applovin->ShowRewardedInterstitial();
        // The ad is used up by the attempt to show it, even when that attempt fails.
        EXPECT_FALSE(applovin->IsIncentInterstitialReady());
        RunSeconds(2.1);
        EXPECT_EQ(listener.events, c.events);
        // The next round makes another object named Listener; this one has to go, or two objects
        // would answer to the name.
        engine::Destroy(listener.gameObject());
    }
}

TEST_F(AppLovinTest, NoSdkKeyOrNoFillLoadsNothing) {
    EventListener& listener = Listener("L");
    AppLovin keyless(Simulation());
    keyless.SetUnityAdListener("L");
    keyless.InitializeSdk();
    EXPECT_FALSE(keyless.isInitialized());
    EXPECT_EQ(Errors().size(), 1u);
    keyless.PreloadInterstitial();
    RunSeconds(1.1);
    EXPECT_FALSE(keyless.HasPreloadedInterstitial());
    // Without a key the load is not dropped silently: the listener hears a failure, so a game
    // waiting for an answer gets one.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"LOADINTERFAILED"}));

    auto empty = Simulation();
    empty.fill = AdFill::Never;
    auto applovin = Started("L", empty);
    applovin->LoadIncentInterstitial();
    RunSeconds(1.1);
    EXPECT_FALSE(applovin->IsIncentInterstitialReady());
    // With nothing loaded, the show must not put an ad on the screen.
    applovin->ShowRewardedInterstitial();
    EXPECT_FALSE(applovin->IsShowingAd());
}

TEST_F(AppLovinTest, ConsentIsTakenOnlyAsTrueOrFalseText) {
    AppLovin applovin;
    applovin.SetHasUserConsent("false");
    EXPECT_EQ(applovin.userConsent(), false);
    applovin.SetHasUserConsent("yes");
    // Text other than true or false is refused with an error and leaves the earlier answer, here
    // false, as it was.
    EXPECT_EQ(applovin.userConsent(), false);
    EXPECT_EQ(Errors().size(), 1u);
    applovin.SetHasUserConsent("true");
    EXPECT_EQ(applovin.userConsent(), true);
}

TEST_F(AppLovinTest, TheOneBannerLoadsFirstThenMovesAndHides) {
    EventListener& listener = Listener("L");
    auto applovin = Started("L", Simulation());
    applovin->ShowAd(AppLovin::LEFT, AppLovin::BOTTOM);
    EXPECT_FALSE(applovin->IsBannerShown()) << "nothing on screen before the ad has come";
    RunSeconds(1.1);
    EXPECT_TRUE(applovin->IsBannerShown());
    applovin->ShowAd(AppLovin::CENTER, AppLovin::TOP);
    EXPECT_EQ(applovin->bannerX(), AppLovin::CENTER);
    applovin->HideAd();
    EXPECT_FALSE(applovin->IsBannerShown());
    // Two ShowAd calls give only one load line: the first loads the banner and shows it at the
    // position it was given once the ad has come, the second just moves it.
    EXPECT_EQ(ads_test::AdLines(trace_, "AppLovin"),
              (std::vector<std::string>{"banner load", "banner event LOADEDBANNER", "banner show -20000,-50000",
                                        "banner show -10000,-40000", "banner hide"}));
    RunFrames(1);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"LOADEDBANNER"}));
}

TEST_F(AppLovinTest, TheBannerFollowsTheFillAndTheSdkKeyLikeEveryFormat) {
    EventListener& listener = Listener("L");
    auto empty = Simulation();
    empty.fill = AdFill::Never;
    auto unfilled = Started("L", empty);
    AppLovin keyless(Simulation());
    keyless.SetUnityAdListener("L");
    keyless.InitializeSdk();
    // Both networks report to the same listener and take turns, so the two failures below are one
    // from each.
    for (AppLovin* applovin : {unfilled.get(), &keyless}) {
        applovin->ShowAd(AppLovin::CENTER, AppLovin::TOP);
        RunSeconds(1.1);
        EXPECT_FALSE(applovin->IsBannerShown());
    }
    // One more frame, so that an event sent at the very end of the last run is heard too.
    RunFrames(1);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"LOADBANNERFAILED", "LOADBANNERFAILED"}));
}

// Several networks, each on its own thread, each driven by its listener the way the
// game drives it: every event arrives once, on the main thread, in the order sent.
TEST_F(AppLovinTest, ABurstOfEventsFromSeveralThreadsArrivesOnceEachInOrder) {
    constexpr int NETWORKS = 4;
    constexpr int CYCLES = 250;
    auto simulation = Simulation();
    // With no delays, the pace is set only by how fast events are delivered, which packs them as
    // closely as possible.
    simulation.loadDelay = 0;
    simulation.closeAfter = 0;
    std::vector<std::unique_ptr<AppLovin>> networks;
    std::vector<EventListener*> listeners;
    for (int n = 0; n < NETWORKS; ++n) {
        const std::string name = "Listener" + std::to_string(n);
        EventListener& listener = Listener(name);
        networks.push_back(Started(name, simulation));
        AppLovin* applovin = networks.back().get();
        int cycles = 0;
        // The count is captured by value in a mutable lambda, so each listener keeps its own. The
        // raw pointer stays good as networks grows, because the vector moves the owning pointers
        // and not the networks themselves.
        listener.react = [applovin, cycles](const std::string& event) mutable {
            if (event == "LOADEDINTER") applovin->ShowInterstitial();
            // Each hidden ad starts the next load until the count reaches 250; the last one starts
            // nothing, so the chain ends by itself.
            if (event == "HIDDENINTER" && ++cycles < CYCLES) applovin->PreloadInterstitial();
        };
        listeners.push_back(&listener);
        applovin->PreloadInterstitial();
    }
    // 2000 frames, eight for each cycle, since every step waits for the event before it to be
    // delivered.
    RunFrames(CYCLES * 8);
    const std::vector<std::string> cycle = {"LOADEDINTER", "DISPLAYEDINTER", "HIDDENINTER"};
    for (EventListener* listener : listeners) {
        // Exactly 3 x 250 = 750 events: a lost or doubled one changes the size, and one out of
        // order fails the position check below.
        ASSERT_EQ(listener->events.size(), cycle.size() * CYCLES);
        for (std::size_t i = 0; i < listener->events.size(); ++i) ASSERT_EQ(listener->events[i], cycle[i % cycle.size()]) << i;
        for (auto id : listener->threads) ASSERT_EQ(id, std::this_thread::get_id());
    }
}
