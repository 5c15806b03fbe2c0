// The engine's ad network stand-in: placements that refill themselves, the
// result of a shown placement, consent metadata.
#include <gtest/gtest.h>

#include <optional>

#include "AdTestSupport.h"
#include "platform/ads/UnityAds.h"
#include "support/EngineFixture.h"

using namespace platform::ads;

// Runs UnityAds against an AdNetworkSimulation, whose settings fix the load delay, whether an ad
// is found, how it ends and when it closes. Engine time moves only through RunSeconds here, so a
// test steps just past a moment and checks what changed. Initialize starts the loading, IsReady
// reports a filled placement, and Show hands its result to a callback. The trace capture gives
// back the recorded loads and shows where the public methods don't tell enough.
class UnityAdsTest : public testing_support::EngineTest {
protected:
    testing_support::TraceCapture trace_;
};

TEST_F(UnityAdsTest, ShowResultsFollowTheEndingAndThePlacementRefills) {
    struct Case {
        AdEnding ending;
        ShowResult result;
        double covered;
    };
    // The last number is how long the ad covers the game: closeAfter, 3 s, for a watched or
    // skipped ad, and 0 for a failed one, which never counts as showing.
    for (const Case& c : {Case{AdEnding::Watched, ShowResult::Finished, 3}, Case{AdEnding::Skipped, ShowResult::Skipped, 3},
                          Case{AdEnding::Failed, ShowResult::Failed, 0}}) {
        SCOPED_TRACE(std::string(AdEndingName(c.ending)));
        AdNetworkSimulation simulation;
        simulation.loadDelay = 1;
        simulation.ending = c.ending;
        simulation.closeAfter = 3;
        UnityAds unity(simulation);
        unity.Initialize("game-id");
        EXPECT_FALSE(unity.IsReady(UnityAds::REWARDED_PLACEMENT));
        RunSeconds(1.1);
        ASSERT_TRUE(unity.IsReady());
        ASSERT_TRUE(unity.IsReady(UnityAds::REWARDED_PLACEMENT));
        // Stays empty until the callback runs, so a result that comes too early can be told from
        // one that is still due.
        std::optional<ShowResult> result;
        unity.Show(UnityAds::REWARDED_PLACEMENT, [&](ShowResult r) { result = r; });
        EXPECT_FALSE(unity.IsReady(UnityAds::REWARDED_PLACEMENT));
        EXPECT_TRUE(unity.IsReady()) << "the other placement is untouched";
        EXPECT_EQ(unity.IsShowingAd(), c.covered > 0);
        if (c.covered > 0) {
            // Stops at 2.9 s, before the ad closes at 3 s; the 0.2 s below then carry it to 3.1 s.
            RunSeconds(c.covered - 0.1);
            EXPECT_FALSE(result);
        }
        RunSeconds(0.2);
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(unity.IsShowingAd());
        RunSeconds(1.1);
        EXPECT_TRUE(unity.IsReady(UnityAds::REWARDED_PLACEMENT)) << "refilled by the network itself";
    }
}

TEST_F(UnityAdsTest, ANotReadyPlacementFailsAtOnce) {
    AdNetworkSimulation simulation;
    simulation.fill = AdFill::Never;
    UnityAds unity(simulation);
    unity.Initialize("game-id");
    RunSeconds(3);
    EXPECT_FALSE(unity.IsReady());
    std::optional<ShowResult> result;
    unity.Show(UnityAds::REWARDED_PLACEMENT, [&](ShowResult r) { result = r; });
    EXPECT_EQ(result, ShowResult::Failed);
    unity.Show("noSuchPlacement", [&](ShowResult r) { result = r; });
    EXPECT_EQ(result, ShowResult::Failed);
    EXPECT_FALSE(unity.IsShowingAd());
}

// An empty network is asked again after 2, 4, 8 ... s, not every load delay.
TEST_F(UnityAdsTest, EmptyAnswersAreAskedAgainWithABackOff) {
    AdNetworkSimulation simulation;
    simulation.fill = AdFill::Never;
    simulation.loadDelay = 1;
    UnityAds unity(simulation);
    unity.Initialize("game-id");
    RunSeconds(40);
    std::vector<double> loads;
    // Only the rewarded placement's loads are kept, since the other placement's would mix into the
    // gaps measured below.
    for (const auto& line : trace_.OfKind("ad"))
        if (line["action"] == "load" && line["detail"] == UnityAds::REWARDED_PLACEMENT) loads.push_back(line["t"]);
    ASSERT_GE(loads.size(), 5u);
    // Each gap is the 1 s load plus a doubling wait: 3, 5, 9 and 17 s. The five loads thus start
    // at about 0, 3, 8, 17 and 34 s, within the 40 s run.
    for (std::size_t i = 0; i + 1 < 5; ++i) EXPECT_NEAR(loads[i + 1] - loads[i], 1 + (2 << i), 0.05) << i;

    auto filling = unity.simulation();
    filling.fill = AdFill::Always;
    unity.SetSimulation(filling);
    // After the load at 34 s the next one starts 1 + 32 s later, at about 67 s, and fills at 68 s;
    // this run ends at 74 s.
    RunSeconds(34);
    EXPECT_TRUE(unity.IsReady(UnityAds::REWARDED_PLACEMENT));
}

TEST_F(UnityAdsTest, DefaultPlacementShowIsRecordedAsAnInterstitial) {
    UnityAds unity;
    unity.Initialize("game-id");
    RunSeconds(1.1);
    unity.Show();
    const auto lines = ads_test::AdLines(trace_, "UnityAds");
    EXPECT_EQ(lines.back(), "interstitial show video");
}

TEST_F(UnityAdsTest, ConsentMetadataAndSupport) {
    UnityAds unity;
    EXPECT_TRUE(unity.IsSupported()) << "the fixture runs as an Android device";
    MetaData gdpr("gdpr");
    gdpr.Set("consent", "false");
    unity.SetMetaData(gdpr);
    EXPECT_EQ(unity.MetaDataValue("gdpr", "consent"), "false");
    // An unknown key gives no value at all, not an empty text.
    EXPECT_EQ(unity.MetaDataValue("gdpr", "other"), std::nullopt);
    // An empty game id is refused: the object stays uninitialized and one error is logged.
    unity.Initialize("");
    EXPECT_FALSE(unity.isInitialized());
    EXPECT_EQ(Errors().size(), 1u);
}

class UnityAdsDesktopTest : public testing_support::EngineTest {
    engine::EngineSettings Settings() const override {
        // Starts from the fixture's own settings and changes the platform alone.
        auto settings = EngineTest::Settings();
        settings.application.platform = engine::RuntimePlatform::Desktop;
        return settings;
    }
};

TEST_F(UnityAdsDesktopTest, ADesktopHasNoAds) { EXPECT_FALSE(UnityAds().IsSupported()); }
