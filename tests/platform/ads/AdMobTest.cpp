// AdMob stand-in: load delays and fill, request extras, rewarded outcomes on
// AdMob's thread, the screen cover and banner views.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "AdTestSupport.h"
#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"
#include "engine/core/MainThread.h"
#include "platform/ads/AdMob.h"
#include "support/EngineFixture.h"

using namespace platform::ads;
using ads_test::AdLines;

namespace {

// Drives the simulated AdMob network through engine time and checks what its ads report. The tests
// build an AdMob from these settings: loads answer after 2 seconds, a shown ad lasts 4, and a
// reward is 7 coins. They call Initialize, ask for a load, run past 2 seconds, and then look at
// the ad, its handlers or the trace. Handlers run on the network's delivery thread, so they post
// to the main thread, and what they post is seen only after more frames have run.
AdNetworkSimulation Simulation(AdFill fill, AdEnding ending = AdEnding::Watched) {
    AdNetworkSimulation simulation;
    simulation.fill = fill;
    simulation.loadDelay = 2.0;
    simulation.ending = ending;
    simulation.closeAfter = 4.0;
    simulation.rewardAmount = 7;
    return simulation;
}

}  // namespace

class AdMobTest : public testing_support::EngineTest {
protected:
    testing_support::TraceCapture trace_;
};

TEST_F(AdMobTest, InterstitialLoadsAfterItsDelayOnlyWhenItFills) {
    for (AdFill fill : {AdFill::Always, AdFill::Never}) {
        // One capture serves both rounds; without clearing it, the second round's lines would
        // follow the first's and the exact comparison below would fail.
        trace_.Clear();
        AdMob admob(Simulation(fill));
        admob.Initialize("app-id");
        auto interstitial = admob.CreateInterstitial("unit-i");
        interstitial->LoadAd(AdRequest().AddExtra("npa", "1"));
        // The two runs stand on either side of the 2.0-second delay: at 1.9 seconds there must be
        // no answer yet, at 2.1 the answer is in.
        RunSeconds(1.9);
        EXPECT_FALSE(interstitial->IsLoaded());
        RunSeconds(0.2);
        EXPECT_EQ(interstitial->IsLoaded(), fill == AdFill::Always);
        EXPECT_EQ(AdLines(trace_, "AdMob"),
                  (std::vector<std::string>{"interstitial load unit-i npa=1",
                                            fill == AdFill::Always ? "interstitial event loaded"
                                                                   : "interstitial event failed_to_load"}));
    }
}

// Every format tells how its load ended, on AdMob's thread, so that the game can ask again.
TEST_F(AdMobTest, LoadAnswersReachTheHandlersOfEachFormat) {
    for (AdFill fill : {AdFill::Always, AdFill::Never}) {
        AdMob admob(Simulation(fill));
        admob.Initialize("app-id");
        std::vector<std::string> heard;
        // The handlers only post, so heard is changed when the main thread drains its queue and
        // needs no lock. The posted calls hold heard by reference, so frames must run before it
        // goes out of scope.
        auto listen = [&](const char* format, engine::Event<>& loaded, engine::Event<>& failed) {
            loaded.Add([&heard, format] { engine::MainThread::Post([&heard, format] { heard.push_back(std::string(format) + " loaded"); }); });
            failed.Add([&heard, format] { engine::MainThread::Post([&heard, format] { heard.push_back(std::string(format) + " failed"); }); });
        };
        auto interstitial = admob.CreateInterstitial("unit-i");
        auto banner = admob.CreateBannerView("unit-b", AdSize::Banner(), AdPosition::Top);
        listen("interstitial", interstitial->OnAdLoaded, interstitial->OnAdFailedToLoad);
        listen("rewarded", admob.RewardBasedVideo().OnAdLoaded, admob.RewardBasedVideo().OnAdFailedToLoad);
        listen("banner", banner->OnAdLoaded, banner->OnAdFailedToLoad);
        // The three loads share one delay and fall due together, so the expected list also fixes
        // that they are answered in the order they were asked for.
        interstitial->LoadAd(AdRequest());
        admob.RewardBasedVideo().LoadAd(AdRequest(), "unit-r");
        banner->LoadAd(AdRequest());
        RunSeconds(2.1);
        const std::string end = fill == AdFill::Always ? " loaded" : " failed";
        EXPECT_EQ(heard, (std::vector<std::string>{"interstitial" + end, "rewarded" + end, "banner" + end}));
    }
}

TEST_F(AdMobTest, AFailedShowIsHeardAndSpendsTheAd) {
    AdMob admob(Simulation(AdFill::Always, AdEnding::Failed));
    admob.Initialize("app-id");
    auto interstitial = admob.CreateInterstitial("unit-i");
    int failed = 0;
    interstitial->OnAdFailedToShow.Add([&] { engine::MainThread::Post([&] { ++failed; }); });
    admob.RewardBasedVideo().OnAdFailedToShow.Add([&] { engine::MainThread::Post([&] { ++failed; }); });
    interstitial->LoadAd(AdRequest());
    admob.RewardBasedVideo().LoadAd(AdRequest(), "unit-r");
    RunSeconds(2.1);
    interstitial->Show();
    admob.RewardBasedVideo().Show();
    // A failed show settles during the Show call itself: the screen is never covered and the ad is
    // used up, before a single frame has run.
    EXPECT_FALSE(admob.IsShowingAd());
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_FALSE(admob.RewardBasedVideo().IsLoaded());
    // The count lags behind that state, since the handlers only post their increments; these
    // frames let the main thread run them.
    RunFrames(2);
    EXPECT_EQ(failed, 2);
}

// The fills come from the network's own stream: the same run seed and name give
// the same answers, and the game's stream never moves for them.
TEST_F(AdMobTest, FillsDrawFromTheNetworksOwnStream) {
    // Each call builds a new network, so its fill stream starts afresh; that is what lets two
    // calls be compared answer by answer.
    auto answers = [&] {
        AdMob admob(Simulation(AdFill::Chance));
        // This is a copy, so the new chance counts only once it is handed back through
        // SetSimulation.
        auto chance = admob.simulation();
        chance.fillChance = 0.5f;
        admob.SetSimulation(chance);
        admob.Initialize("app-id");
        std::vector<bool> filled;
        for (int i = 0; i < 40; ++i) {
            admob.RewardBasedVideo().LoadAd(AdRequest(), "unit-r");
            // 2.05 seconds is just past the 2-second delay, so each request has its answer before
            // the next one is made.
            RunSeconds(2.05);
            filled.push_back(admob.RewardBasedVideo().IsLoaded());
        }
        return filled;
    };
    engine::Random::InitState(5);
    // The first number a fresh stream with seed 5 gives. Had any of the 40 fills drawn from the
    // game's stream, the game's next number would be a later one.
    const std::uint64_t gameDraw = engine::RandomStream(5).NextU64();
    const auto first = answers();
    EXPECT_EQ(engine::Random::NextU64(), gameDraw) << "the game's stream is where it was";
    // The check above has moved the game's stream on by one draw, so equal answers here also show
    // that the fills depend on the run seed and not on how far the game has drawn.
    EXPECT_EQ(answers(), first);
    // Both outcomes must occur among the 40; a network that always gave the same answer would pass
    // the equality check without drawing anything.
    EXPECT_NE(std::count(first.begin(), first.end(), true), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), false), 0);
}

TEST_F(AdMobTest, NothingLoadsBeforeInitialize) {
    AdMob admob(Simulation(AdFill::Always));
    auto interstitial = admob.CreateInterstitial("unit-i");
    interstitial->LoadAd(AdRequest());
    admob.RewardBasedVideo().LoadAd(AdRequest(), "unit-r");
    // Three seconds is well past the 2-second delay, so a load that was merely slow would have
    // shown up by now.
    RunSeconds(3);
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_FALSE(admob.RewardBasedVideo().IsLoaded());
}

TEST_F(AdMobTest, ADroppedInterstitialStillLoadingIsForgotten) {
    AdMob admob(Simulation(AdFill::Always));
    admob.Initialize("app-id");
    auto first = admob.CreateInterstitial("unit-i");
    first->LoadAd(AdRequest());
    // Dropped while its load is still pending, so the network must not answer an object that no
    // longer exists.
    first.reset();
    auto second = admob.CreateInterstitial("unit-i");
    second->LoadAd(AdRequest());
    RunSeconds(2.1);
    EXPECT_TRUE(second->IsLoaded());
    // The three lines are two load requests and a single loaded event.
    EXPECT_EQ(AdLines(trace_, "AdMob").size(), 3u) << "one answer, for the live interstitial";
}

TEST_F(AdMobTest, RequestExtrasAreRecordedAndTheLastValueWins) {
    AdMob admob(Simulation(AdFill::Always));
    admob.Initialize("app-id");
    AdRequest request;
    request.AddExtra("npa", "0").AddExtra("tag", "x").AddExtra("npa", "1");
    admob.RewardBasedVideo().LoadAd(request, "unit-r");
    // The load line is written when the request is made, so the test runs no time, and it does not
    // matter that this interstitial is gone at the end of the statement.
    admob.CreateInterstitial("unit-i")->LoadAd(AdRequest());
    EXPECT_EQ(AdLines(trace_, "AdMob"),
              (std::vector<std::string>{"rewarded load unit-r npa=1 tag=x", "interstitial load unit-i"}));
}

TEST_F(AdMobTest, RewardedOutcomesReachTheHandlersOnAdMobsThread) {
    struct Case {
        AdEnding ending;
        std::vector<std::string> heard;
        // Whether Show puts an ad on the screen; a failed one never covers it.
        bool covers;
    };
    for (const Case& c : {Case{AdEnding::Watched, {"rewarded 7 coins", "closed"}, true},
                          Case{AdEnding::Skipped, {"closed"}, true}, Case{AdEnding::Failed, {}, false}}) {
        SCOPED_TRACE(std::string(AdEndingName(c.ending)));
        AdMob admob(Simulation(AdFill::Always, c.ending));
        admob.Initialize("app-id");
        RewardBasedVideoAd& video = admob.RewardBasedVideo();
        std::vector<std::string> heard;  // touched on the main thread only
        // Filled by the handlers themselves and not through a post, which would record the main
        // thread's id instead.
        std::vector<std::thread::id> threads;
        video.OnAdRewarded.Add([&](const Reward& reward) {
            threads.push_back(std::this_thread::get_id());
            // The text is built before posting because the reward is only a reference lent to the
            // handler; the posted call carries its own copy.
            const std::string text = "rewarded " + std::to_string(static_cast<int>(reward.amount)) + " " + reward.type;
            engine::MainThread::Post([&heard, text] { heard.push_back(text); });
        });
        video.OnAdClosed.Add([&] {
            threads.push_back(std::this_thread::get_id());
            engine::MainThread::Post([&heard] { heard.push_back("closed"); });
        });
        video.LoadAd(AdRequest(), "unit-r");
        RunSeconds(2.1);
        ASSERT_TRUE(video.IsLoaded());
        video.Show();
        EXPECT_FALSE(video.IsLoaded());
        EXPECT_EQ(admob.IsShowingAd(), c.covers);
        EXPECT_NEAR(admob.SecondsLeftOfAd(), c.covers ? 4.0 : 0.0, 1e-6);
        // 3.9 and then 4.1 seconds enclose the 4-second ad: neither the reward nor the close may
        // be heard while it is still showing.
        RunSeconds(3.9);
        EXPECT_TRUE(heard.empty());
        RunSeconds(0.2);
        EXPECT_FALSE(admob.IsShowingAd());
        EXPECT_EQ(heard, c.heard);
        for (auto id : threads) {
            EXPECT_EQ(id, admob.deliveryThread());
            EXPECT_NE(id, std::this_thread::get_id());
        }
    }
}

// The person's close: refused until the network allows it, then the ad ends in that frame; a
// rewarded video closed before its end pays nothing, one watched to the end pays as ever.
TEST_F(AdMobTest, AShownAdClosesOnceClosableAndARewardClosedEarlyPaysNothing) {
    for (const bool early : {true, false}) {
        SCOPED_TRACE(early ? "closed early" : "watched out");
        AdMob admob(Simulation(AdFill::Always));
        admob.Initialize("app-id");
        RewardBasedVideoAd& video = admob.RewardBasedVideo();
        int rewards = 0, closes = 0;
        video.OnAdRewarded.Add([&](const Reward&) { engine::MainThread::Post([&rewards] { ++rewards; }); });
        video.OnAdClosed.Add([&] { engine::MainThread::Post([&closes] { ++closes; }); });
        video.LoadAd(AdRequest(), "unit-r");
        RunSeconds(2.1);
        video.Show();
        EXPECT_FALSE(SimulatedNetwork::CloseShownAd()) << "not before closableAfter";
        // 2.1 seconds is past the default closableAfter but short of the 4-second end, so the
        // person can close the ad; after 4.1 seconds it has ended by itself and there is nothing
        // to close.
        RunSeconds(early ? 2.1 : 4.1);
        EXPECT_EQ(SimulatedNetwork::CloseShownAd(), early) << "closable while it shows, and only then";
        // Lets the posted handlers run. Both ways of ending must give exactly one close; only the
        // reward differs.
        RunSeconds(0.1);
        EXPECT_FALSE(admob.IsShowingAd());
        EXPECT_EQ(rewards, early ? 0 : 1);
        EXPECT_EQ(closes, 1);
        EXPECT_FALSE(SimulatedNetwork::CloseShownAd()) << "nothing left to close";
    }
}

TEST_F(AdMobTest, AShownInterstitialCoversTheScreenUntilItCloses) {
    AdMob admob(Simulation(AdFill::Always));
    admob.Initialize("app-id");
    auto interstitial = admob.CreateInterstitial("unit-i");
    interstitial->LoadAd(AdRequest());
    RunSeconds(2.1);
    interstitial->Show();
    interstitial->LoadAd(AdRequest());  // spent: it never loads again
    engine().SetTimeScale(0);           // a paused game still sees the ad go away
    RunSeconds(2);
    EXPECT_TRUE(admob.IsShowingAd());
    // Half of the 4 seconds is left; the tolerance allows for time advancing in whole frames.
    EXPECT_NEAR(admob.SecondsLeftOfAd(), 2.0, 0.02);
    RunSeconds(2.1);
    EXPECT_FALSE(admob.IsShowingAd());
    EXPECT_FALSE(interstitial->IsLoaded());
    const auto lines = AdLines(trace_, "AdMob");
    EXPECT_EQ(lines.back(), "interstitial event closed");
    // The show line directly before the closed line also proves that the second LoadAd left no
    // trace, as a line from it would stand between them.
    EXPECT_EQ(lines[lines.size() - 2], "interstitial show unit-i");
}

TEST_F(AdMobTest, AShownAdTakesTheInputUntilItGoesEvenWithItsNetwork) {
    {
        // The inner scope destroys the network while its second ad is still showing, which the
        // check after the scope depends on.
        AdMob admob(Simulation(AdFill::Always));
        admob.Initialize("app-id");
        auto interstitial = admob.CreateInterstitial("unit-i");
        interstitial->LoadAd(AdRequest());
        RunSeconds(2.1);
        EXPECT_FALSE(engine().input().IsCovered());
        interstitial->Show();
        EXPECT_TRUE(engine().input().IsCovered());
        RunSeconds(4.1);
        EXPECT_FALSE(engine().input().IsCovered()) << "closed";
        // A shown interstitial is spent, so a second ad needs a new object.
        interstitial = admob.CreateInterstitial("unit-i");
        interstitial->LoadAd(AdRequest());
        RunSeconds(2.1);
        interstitial->Show();
        EXPECT_TRUE(engine().input().IsCovered());
    }
    EXPECT_FALSE(engine().input().IsCovered()) << "a network that goes takes its overlay along";
}

TEST_F(AdMobTest, BannerViewsAppearWhenLoadedAndRecordShowHideDestroy) {
    AdMob admob(Simulation(AdFill::Always));
    admob.Initialize("app-id");
    auto view = admob.CreateBannerView("unit-b", AdSize::Custom(300, 60), AdPosition::BottomLeft);
    view->LoadAd(AdRequest());
    EXPECT_FALSE(view->IsVisible());
    RunSeconds(2.1);
    EXPECT_TRUE(view->IsVisible());
    view->Hide();
    EXPECT_FALSE(view->IsVisible());
    view->Show();
    view->Destroy();
    // Show after Destroy must do nothing and leave no line. Of the two show lines expected below,
    // the first comes from the banner appearing once loaded and the second from the Show before
    // Destroy.
    view->Show();
    EXPECT_FALSE(view->IsVisible());
    EXPECT_EQ(AdLines(trace_, "AdMob"),
              (std::vector<std::string>{"banner load unit-b 300x60 BottomLeft", "banner event loaded",
                                        "banner show unit-b", "banner hide unit-b", "banner show unit-b",
                                        "banner destroy unit-b"}));
}

TEST_F(AdMobTest, StandardAndBadCustomSizes) {
    EXPECT_EQ(AdSize::Leaderboard().width, 728);
    EXPECT_EQ(AdSize::MediumRectangle().height, 250);
    // A width of zero is refused: the size falls back to the smart banner, and the one error names
    // the size asked for, 0x50.
    const AdSize bad = AdSize::Custom(0, 50);
    EXPECT_EQ(bad.name, "SmartBanner");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("0x50"), std::string::npos);
}
