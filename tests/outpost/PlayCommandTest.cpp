// `outpost play --assets DIR`: the run reads its game data from DIR, and a
// folder or a simulation block it cannot use stops it with a clear error.
#include <gtest/gtest.h>

#include "RunTool.h"
#include "support/AssetsCopy.h"

using outpost_tests::RunTool;
using outpost_tests::ToolRun;
using testing_support::AssetsCopy;

namespace {

std::string SummaryLine(const std::string& summary, const std::string& start) {
    const auto at = summary.find(start);
    if (at == std::string::npos) return {};
    return summary.substr(at, summary.find('\n', at) - at);
}

TEST(PlayCommand, TheSimulationOfTheGivenAssetsIsTheOneThatRuns) {
    const AssetsCopy empty([](nlohmann::json& game) {
        for (const char* network : {"admob", "unityads", "applovin"}) game["simulation"][network]["fill"] = "never";
    });
    const ToolRun shipped = RunTool({"play", "--missions", "1", "--seed", "3"});
    const ToolRun dry = RunTool({"play", "--missions", "1", "--seed", "3", "--assets", empty.Path().string()});
    ASSERT_EQ(shipped.status, 0) << shipped.err;
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(SummaryLine(shipped.out, "rewarded videos shown:"), "rewarded videos shown: AdMob 0, AppLovin 0, UnityAds 0");
    EXPECT_EQ(SummaryLine(dry.out, "rewarded videos shown:"), "rewarded videos shown: AdMob 0, AppLovin 0, UnityAds 0");
    EXPECT_EQ(SummaryLine(dry.out, "interstitials shown:"), "interstitials shown: AdMob 0, AppLovin 0, UnityAds 0");
    EXPECT_NE(SummaryLine(dry.out, "rewarded requests:"), "rewarded requests: 0") << "the ad points were there";
}

TEST(PlayCommand, AssetsItCannotUseAreRefused) {
    testing_support::TempDir bare;
    const AssetsCopy misspelt([](nlohmann::json& game) { game["simulation"]["admob"]["Fill"] = 0.5; });
    struct Case {
        std::string dir;
        std::string says;
    };
    for (const Case& c : {Case{(bare.Path() / "nowhere").string(), (bare.Path() / "nowhere").string()}, Case{bare.Path().string(), "has no game.json"},
                          Case{misspelt.Path().string(), "simulation.admob.Fill is not a setting here"}}) {
        SCOPED_TRACE(c.dir);
        const ToolRun run = RunTool({"play", "--missions", "1", "--assets", c.dir});
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("missions won"), std::string::npos) << "nothing was played";
    }
}

}  // namespace
