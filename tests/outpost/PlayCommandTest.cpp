// `outpost play` as a person at a shell runs it: `--assets DIR` reads the game
// data from DIR (a folder, game data or a catalogue it cannot read, or a
// simulation block it cannot use stops it with a clear error), and a stored
// profile it cannot fully read still plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RunTool.h"
#include "engine/core/Debug.h"
#include "engine/prefs/PrefsStore.h"
#include "support/AssetsCopy.h"
#include "support/Files.h"
#include "support/TempDir.h"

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

// Game data the user pointed at but that cannot be read stops the run as a misspelt setting
// does, before anything is played or written: no profile made, an earlier trace kept.
TEST(PlayCommand, GameDataThatCannotBeReadFailsTheRunBeforeAnythingIsWritten) {
    const AssetsCopy assets;
    const std::filesystem::path game = assets.Path() / "game.json";
    const std::string shipped = testing_support::ReadWholeFile(game);
    testing_support::TempDir work;
    const std::filesystem::path trace = work.Path() / "earlier.jsonl", data = work.Path() / "profile";
    struct Case {
        std::string text;
        std::string reason;
    };
    for (const Case& c : {Case{"", "it is empty"}, Case{std::string("\x8f\x01{\xff", 4), "not JSON (the error is at byte 1)"},
                          Case{"[]", "not a JSON object (it is an array)"},
                          Case{shipped.substr(0, shipped.rfind('}')), "not JSON (it ends before the document does)"},
                          Case{shipped + std::string(9 << 20, ' '), "it is larger than 8388608 bytes"}}) {
        SCOPED_TRACE(c.reason);
        std::ofstream(game, std::ios::binary | std::ios::trunc) << c.text;
        std::ofstream(trace, std::ios::trunc) << "{\"earlier\":true}\n";
        const ToolRun run = RunTool({"play", "--missions", "1", "--offline", "--assets", assets.Path().string(), "--data-dir",
                                     data.string(), "--trace", trace.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("outpost: cannot read " + game.string() + ": " + c.reason), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("built-in game data"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(testing_support::ReadWholeFile(trace), "{\"earlier\":true}\n");
        EXPECT_FALSE(std::filesystem::exists(data));
    }
}

// The sample catalogue the run serves itself: one the server could only answer with errors
// is refused as a missing one is, rather than played as a catalogue with nothing in it.
TEST(PlayCommand, AnEmbeddedCatalogueThatCannotBeReadIsRefusedAsAMissingOneIs) {
    const AssetsCopy assets;
    const std::filesystem::path folder = assets.Path() / "catalogue", database = folder / "database.json";
    struct Case {
        const char* text;  // nullptr: no database.json
        const char* reason;
    };
    // Served as it was, a record this deep ended the run on SIGSEGV at the first genre query.
    const std::string deep = "{\"crossPromos\": {\"1\": {\"gameGenre\": 3, \"x\": " + std::string(1000000, '[') + std::string(1000000, ']') + "}}}";
    for (const Case& c : {Case{nullptr, "(no database.json)"}, Case{"", "(database.json is not JSON)"},
                          Case{"{\"crossPromos\": {", "(database.json is not JSON)"},
                          Case{"[]", "(database.json is not a JSON object)"},
                          Case{deep.c_str(), "(database.json is nested too deeply)"}}) {
        SCOPED_TRACE(c.reason);
        std::filesystem::remove(database);
        if (c.text) std::ofstream(database) << c.text;
        const ToolRun run = RunTool({"play", "--missions", "1", "--assets", assets.Path().string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("no catalogue to serve at " + folder.string() + " " + c.reason), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

int Count(const std::string& text, const std::string& fragment) {
    int count = 0;
    for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++count;
    return count;
}

// "AAAAAAAAAAAAAAAAAAAAAA==" is one cipher block that decrypts to no integer,
// as every value does after the secure store's settings change.
TEST(PlayCommand, AProfileWithAnUnreadableAdConsentReachesTheMenuAndIsAskedAgain) {
    engine::Debug::SetStderrEnabled(false);
    testing_support::TempDir data, traces;
    {
        engine::PrefsStore store(data.Path());
        store.SetString("personalized_ads", "AAAAAAAAAAAAAAAAAAAAAA==");
        ASSERT_TRUE(store.Flush());
    }
    const std::string trace = (traces.Path() / "trace.jsonl").string();
    const ToolRun run = RunTool({"play", "--missions", "1", "--data-dir", data.Path().string(), "--trace", trace});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.err, "Stored ad consent cannot be read"), 1) << run.err;
    EXPECT_NE(run.out.find("missions won: "), std::string::npos);

    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(R"("kind":"scene","index":1,"phase":"loaded")"), std::string::npos) << "the menu came";
    EXPECT_NE(text.str().find(R"("object":"PrivacyPolicyDialog","active":true)"), std::string::npos)
        << "the consent question is asked again";
    EXPECT_NE(text.str().find("npa=1"), std::string::npos) << "no personalised ad until it is answered";
}

}  // namespace
