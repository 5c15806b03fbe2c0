// A whole autoplayed run, as `outpost play` makes it, checked through its trace.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "autoplay/PlaySession.h"
#include "engine/core/Debug.h"
#include "engine/prefs/PrefsStore.h"
#include "support/AssetsCopy.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace {

using testing_support::ReadTrace;

// Plays whole simulated sessions into temporary folders and checks them from three sides: the
// summary that RunPlaySession returns, the trace file it writes, and the preferences it leaves
// behind. The tests fill a PlayOptions, run it, then mostly walk the trace line by line with a
// little running state to work out figures of their own for comparison with the summary. Every
// test gets a fresh fixture, so a profile carries over only between runs inside one test. Runs
// made through Play share one trace path, so a trace must be read before the next Play.
class PlaySession : public ::testing::Test {
protected:
    // The switch is static and the fixture does not turn it back on, so it stays off for whatever
    // runs later in the same process.
    PlaySession() { engine::Debug::SetStderrEnabled(false); }
    // The default limit is read from a default-built PlayOptions, so a test that names no limit
    // gets the program's own one and follows it if it changes. Seed and folders are the same on
    // each call: a second Play in one test goes on from the profile the first one left.
    autoplay::PlaySummary Play(int missions, double phaseLimit = autoplay::PlayOptions{}.phaseLimitSeconds) {
        autoplay::PlayOptions options;
        options.phaseLimitSeconds = phaseLimit;
        options.missions = missions;
        options.seed = 1;
        options.dataDir = dataDir.Path();
        options.tracePath = (traceDir.Path() / "trace.jsonl").string();
        return autoplay::RunPlaySession(options);
    }
    // Profile and trace have separate folders, so a test can bring fresh data for one run, as the
    // replay check does with otherData, and still keep its traces side by side under different
    // names.
    testing_support::TempDir dataDir;
    testing_support::TempDir traceDir;
};

TEST_F(PlaySession, ThreeMissionsLeaveTheTraceTheButtonsCallFor) {
    const autoplay::PlaySummary summary = Play(3);
    ASSERT_TRUE(summary.error.empty()) << summary.error;
    // Only the total is fixed; how many of the three are won is left to the run, and the profile
    // check at the end uses whatever split came out.
    EXPECT_EQ(summary.missionsWon + summary.missionsLost, 3);
    const auto trace = ReadTrace(traceDir.Path() / "trace.jsonl");
    ASSERT_FALSE(trace.empty());

    std::vector<int> scenes;
    int gameStarts = 0, starts = 0, ends = 0;
    // Set when a result menu becomes active and cleared by the next scene that begins, so only the
    // first scene change after each result is checked.
    bool afterResult = false;
    // Normal speed is assumed until the trace reports a change.
    double scale = 1.0;
    std::vector<std::string> problems;
    // A line has one kind, so the checks rest on the order of lines: the time scale of 0 has to be
    // written before the menu's activation, and the return to 1 before the next scene begins.
    for (const auto& line : trace) {
        const std::string kind = line["kind"];
        // Scenes also write a "begin" line, so taking only "loaded" enters each load once.
        if (kind == "scene" && line["phase"] == "loaded") scenes.push_back(line["index"]);
        if (kind == "analytics") {
            const std::string event = line["event"];
            // The comparison adds 0 or 1.
            gameStarts += event == "game_start";
            if (event == "level_start") ++starts;
            if (event == "level_complete" || event == "level_fail") ++ends;
        }
        if (kind == "timescale") scale = line["value"];
        if (kind == "active" && line["active"] == true &&
            (line["object"] == "LevelClearMenu" || line["object"] == "LevelFailedMenu")) {
            afterResult = true;
            // Problems are gathered rather than asserted on the spot, so one failing comparison at
            // the end lists every offending frame.
            if (scale != 0.0) problems.push_back("a result screen over running time at frame " + line["frame"].dump());
        }
        if (kind == "scene" && line["phase"] == "begin" && afterResult) {
            afterResult = false;
            if (scale != 1.0) problems.push_back("time still stopped after leaving a result at frame " + line["frame"].dump());
        }
    }
    EXPECT_EQ(problems, std::vector<std::string>{});
    // Guards the three fixed indexes on the next line.
    ASSERT_GE(scenes.size(), 3u);
    EXPECT_EQ((std::vector<int>{scenes[0], scenes[1], scenes[2]}), (std::vector<int>{0, 1, 2}));
    // Scene 0 may appear only as the very first load; after the opening 0, 1, 2 a run moves
    // between 1 and 2.
    for (std::size_t i = 3; i < scenes.size(); ++i) EXPECT_TRUE(scenes[i] == 1 || scenes[i] == 2);
    EXPECT_EQ(gameStarts, 1);
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(ends, 3);

    // The profile moved with the wins: a new profile starts at level 1 and mission counter 1.
    auto prefs = engine::PrefsStore::OpenReadOnly(dataDir.Path());
    ASSERT_TRUE(prefs);
    // The fallback is 1 while 0 is expected, so a key that was never written fails here.
    EXPECT_EQ(prefs->GetInt("Tutorial", 1), 0) << "the first mission was the tutorial";
    // Here the fallback equals the starting value, so a run without wins passes even if the key
    // was never stored. Two wins must read 3.
    EXPECT_EQ(prefs->GetInt("_lvlUnlocked", 1), 1 + summary.missionsWon);
}

TEST_F(PlaySession, EveryResultPaysItsKillsAndTheWinBonusAndTheFirstMissionIsTheTutorial) {
    const autoplay::PlaySummary summary = Play(4);
    ASSERT_TRUE(summary.error.empty()) << summary.error;
    // Holds the last "_cash" value seen, starting from 0 for the new profile, and is the base the
    // next payout is added to.
    long long cash = 0;
    int kills = 0, results = 0, missions = 0;
    bool tutorialFirst = false;
    bool awaitingPayout = false;
    long long expected = 0;  // what "_cash" must read once the result has paid
    for (const auto& line : ReadTrace(traceDir.Path() / "trace.jsonl")) {
        const std::string kind = line["kind"];
        if (kind == "analytics" && line["event"] == "level_start") {
            ++missions;
            // The kill count covers one mission, so it starts over with each level_start.
            kills = 0;
        }
        if (kind == "shooter" && line["event"] == "body_removed") ++kills;
        if (kind == "active" && line["active"] == true &&
            (line["object"] == "LevelClearMenu" || line["object"] == "LevelFailedMenu")) {
            ++results;
            // The tutorial is recognised by its outcome: the first mission ends in the clear menu
            // without a single body removed.
            if (missions == 1) tutorialFirst = line["object"] == "LevelClearMenu" && kills == 0;
            // With 500 in hand and 3 kills, a win must give 500 + 360 + 300 = 1160 and a loss 860.
            // The kills have to be counted before the menu's line, since the sum is fixed here.
            expected = cash + 120LL * kills + (line["object"] == "LevelClearMenu" ? 300 : 0);
            awaitingPayout = true;
        }
        if (kind == "prefs" && line["key"] == "_cash") {
            // Every write moves the base, but only the first one after a result is compared with
            // the expected sum.
            cash = line["value"];
            if (awaitingPayout) {
                EXPECT_EQ(cash, expected) << "result " << results;
                awaitingPayout = false;
            }
        }
    }
    // Still set here means that no "_cash" line followed the last result menu.
    EXPECT_FALSE(awaitingPayout) << "the last result paid nothing";
    EXPECT_EQ(results, 4);
    EXPECT_TRUE(tutorialFirst);
    EXPECT_EQ(summary.cashAfter, cash);
}

TEST_F(PlaySession, ASecondRunContinuesTheProfileAndTheSameSeedPlaysTheSameRun) {
    const auto first = Play(2);
    // Read now, because the next Play writes to the same path.
    const auto firstTrace = ReadTrace(traceDir.Path() / "trace.jsonl");
    const auto second = Play(1);
    ASSERT_TRUE(first.error.empty() && second.error.empty());
    auto prefs = engine::PrefsStore::OpenReadOnly(dataDir.Path());
    ASSERT_TRUE(prefs);
    // Wins add up across runs: two in the first and one in the second must leave level 4.
    EXPECT_EQ(prefs->GetInt("_lvlUnlocked", 1), 1 + first.missionsWon + second.missionsWon);

    // The replay needs an empty profile like the one the first run started from; in dataDir it
    // would go on from three missions already played.
    testing_support::TempDir otherData;
    autoplay::PlayOptions options;
    options.missions = 2;
    options.seed = 1;
    options.dataDir = otherData.Path();
    options.tracePath = (traceDir.Path() / "again.jsonl").string();
    autoplay::RunPlaySession(options);
    EXPECT_EQ(ReadTrace(traceDir.Path() / "again.jsonl"), firstTrace) << "one seed, one run";
}

// The networks draw their fills from streams of their own: an ad setting that
// gives the same ads gives the same run, draw for draw.
TEST_F(PlaySession, AnAdSettingNeverMovesTheGamesDraws) {
    // Each call gets its own copy of the assets and its own data folder, so the fill value is the
    // only thing that differs between two runs.
    auto run = [&](const nlohmann::json& fill, const char* name) {
        const testing_support::AssetsCopy assets([&](nlohmann::json& game) {
            // The fill is passed as JSON because the setting takes a word as well as a number.
            for (const char* network : {"admob", "unityads", "applovin"}) game["simulation"][network]["fill"] = fill;
        });
        testing_support::TempDir data;
        autoplay::PlayOptions options;
        options.missions = 2;
        options.seed = 4;
        options.dataDir = data.Path();
        options.assetsDir = assets.Path();
        options.tracePath = (traceDir.Path() / name).string();
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not
        // compile in a lambda that returns the trace.
        EXPECT_TRUE(autoplay::RunPlaySession(options).error.empty());
        return ReadTrace(traceDir.Path() / name);
    };
    const auto always = run("always", "always.jsonl");
    const auto one = run(1, "one.jsonl");
    // Two empty traces would also be equal, so this gives the comparison its worth.
    ASSERT_FALSE(always.empty());
    EXPECT_EQ(always, one);
}

TEST_F(PlaySession, TheSummaryCountsWhatReachedTheScreenAndFailedShowsApart) {
    const testing_support::AssetsCopy assets([](nlohmann::json& game) {
        // All three networks are set to fail, so no show can succeed by falling to another one.
        for (const char* network : {"admob", "unityads", "applovin"}) game["simulation"][network]["ending"] = "failed";
    });
    autoplay::PlayOptions options;
    options.missions = 2;
    options.dataDir = dataDir.Path();
    options.assetsDir = assets.Path();
    options.tracePath = (traceDir.Path() / "trace.jsonl").string();
    const autoplay::PlaySummary summary = autoplay::RunPlaySession(options);
    ASSERT_TRUE(summary.error.empty()) << summary.error;
    EXPECT_EQ(summary.ads.interstitialsShown, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(summary.ads.rewardedShown, (std::array<int, 3>{0, 0, 0}));
    // Failures are summed over both formats and all entries, since the test does not fix which of
    // them a run of two missions tries.
    int failed = 0;
    for (int n : summary.ads.interstitialsFailed) failed += n;
    for (int n : summary.ads.rewardedFailed) failed += n;
    EXPECT_GT(failed, 0);
    // A show that failed must not be reported as an ad that started either.
    for (const auto& line : ReadTrace(traceDir.Path() / "trace.jsonl"))
        EXPECT_FALSE(line["kind"] == "analytics" && line["event"] == "ad_start") << line.dump();
    EXPECT_NE(summary.Text().find("rewarded videos failed to show: "), std::string::npos);
}

// A run refused for what it was given is refused before it makes or writes anything.
TEST_F(PlaySession, ARefusedRunLeavesTheDataFolderAndAnEarlierTraceAsTheyWere) {
    // Only the second copy is edited through the callback; the first is spoilt on the next line by
    // a file that is valid JSON but an array, not an object. "Fill" differs from the real setting
    // only in its capital letter.
    const testing_support::AssetsCopy unreadable, misspelt([](nlohmann::json& game) { game["simulation"]["admob"]["Fill"] = 1; });
    std::ofstream(unreadable.Path() / "game.json", std::ios::trunc) << "[]";
    struct Case {
        std::filesystem::path assets;
        std::string catalogueUrl;
        std::string error;
    };
    for (const Case& c : {Case{unreadable.Path(), "", "cannot read " + (unreadable.Path() / "game.json").string() + ": not a JSON object"},
                          Case{misspelt.Path(), "", "game data: simulation.admob.Fill is not a setting here"},
                          Case{"", "http://127.0.0.1:abc/", "CrossPromo: catalogue base URL has a port that is not"}}) {
        SCOPED_TRACE(c.error);
        // The folder "fresh" is only named here, not made, so its existence after the run would
        // show that the run had created it.
        const std::filesystem::path trace = traceDir.Path() / "earlier.jsonl", data = dataDir.Path() / "fresh";
        std::ofstream(trace, std::ios::trunc) << "earlier\n";
        autoplay::PlayOptions options;
        options.missions = 1;
        options.assetsDir = c.assets;
        options.catalogueUrl = c.catalogueUrl;
        options.dataDir = data;
        options.tracePath = trace.string();
        const autoplay::PlaySummary summary = autoplay::RunPlaySession(options);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and further text may follow.
        EXPECT_EQ(summary.error.rfind(c.error, 0), 0u) << summary.error;
        EXPECT_FALSE(summary.started);
        std::ifstream in(trace);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier\n");
        EXPECT_FALSE(std::filesystem::exists(data));
    }
}

TEST_F(PlaySession, TheTimeLimitIsPerMissionSoALongRunPlaysOnAndAStuckMissionIsNamed) {
    const autoplay::PlaySummary longRun = Play(6, 60.0);
    EXPECT_TRUE(longRun.error.empty()) << longRun.error;
    EXPECT_EQ(longRun.missionsWon + longRun.missionsLost, 6);
    // Without this the run might simply have fitted into 60 seconds, and the missing error would
    // say nothing about the limit starting anew.
    EXPECT_GT(longRun.simulatedSeconds, 60.0) << "the whole run outlasts the limit of each part";

    // A new folder makes this run begin with a new profile instead of one six missions old.
    testing_support::TempDir fresh;
    autoplay::PlayOptions options;
    options.missions = 3;
    options.dataDir = fresh.Path();
    options.phaseLimitSeconds = 12.0;  // longer than the splash, shorter than the first menu visit
    const autoplay::PlaySummary stuck = autoplay::RunPlaySession(options);
    // The prefix stops after the mission number, leaving the rest of the message open.
    EXPECT_EQ(stuck.error.rfind("a menu visit took longer than 12 simulated seconds (mission 1, ", 0), 0u) << stuck.error;
    EXPECT_EQ(stuck.missionsWon + stuck.missionsLost, 0);
}

}  // namespace

namespace {

TEST_F(PlaySession, AMissionStartedAtACounterReportsTheFightAsItsTraceTellsIt) {
    autoplay::PlayOptions options;
    options.missions = 1;
    options.seed = 1;
    options.startMission = 12;
    options.dataDir = dataDir.Path();
    options.tracePath = (traceDir.Path() / "fight.jsonl").string();
    const autoplay::PlaySummary summary = autoplay::RunPlaySession(options);
    ASSERT_TRUE(summary.error.empty()) << summary.error;
    // Counted from the trace alone, to be compared with the summary's own figures.
    int shots = 0, hits = 0, hurt = 0, thrown = 0, collected = 0, starts = 0;
    for (const auto& line : ReadTrace(traceDir.Path() / "fight.jsonl")) {
        if (line["kind"] == "analytics" && line["event"] == "level_start") {
            ++starts;
            EXPECT_EQ(line["params"]["level_index"], 12) << "no tutorial: straight into mission 12";
        }
        // This filter has to come before the event is read: indexing a const JSON object by a key
        // it lacks is undefined behaviour.
        if (line["kind"] != "shooter") continue;
        const std::string event = line["event"];
        // Shots by other sides are passed over, and a hit is counted only within a player's shot,
        // so hits cannot exceed shots.
        if (event == "shot" && line["side"] == "player") {
            ++shots;
            hits += line["hit"] == true;
        }
        hurt += event == "player_hurt";
        thrown += event == "grenade_thrown";
        collected += event == "pickup_collected" && line["player"] == true;
    }
    EXPECT_EQ(starts, 1);
    // Keeps the equalities below from passing as 0 == 0 on a run without a fight.
    EXPECT_GT(shots, 0);
    EXPECT_EQ(summary.fight.shots, shots);
    EXPECT_EQ(summary.fight.hits, hits);
    EXPECT_EQ(summary.fight.hitsTaken, hurt);
    EXPECT_EQ(summary.fight.grenadesThrown, thrown);
    EXPECT_EQ(summary.fight.pickups, collected);
    EXPECT_EQ(summary.missionsFought, 1);
    EXPECT_GT(summary.fightSeconds, 5.0);
    const std::string text = summary.Text();
    for (const char* figure : {"shots: ", "hit rate: ", "hits taken: ", "grenades thrown: ", "pickups collected: ",
                               "mean mission length: "})
        EXPECT_NE(text.find(figure), std::string::npos) << figure;
}

// Timing each mission frame by its load reads the clock and nothing else: the run is the one played
// without it, and the frames it counts are the summary's mission frames, each under its own load.
TEST_F(PlaySession, FramesTimedByTheirLoadAreTheMissionFramesAndLeaveTheRunAsItWas) {
    // A null pointer plays without timing. Everything else is the same for both runs, including an
    // empty data folder each.
    auto play = [&](autoplay::FrameCostsByLoad* costs, const char* name) {
        testing_support::TempDir data;
        autoplay::PlayOptions options;
        options.missions = 2;
        options.seed = 1;
        options.startMission = 40;
        options.dataDir = data.Path();
        options.tracePath = (traceDir.Path() / name).string();
        options.frameCosts = costs;
        return autoplay::RunPlaySession(options);
    };
    autoplay::FrameCostsByLoad costs;
    const autoplay::PlaySummary timed = play(&costs, "timed.jsonl");
    const autoplay::PlaySummary plain = play(nullptr, "plain.jsonl");
    ASSERT_TRUE(timed.error.empty() && plain.error.empty()) << timed.error << plain.error;
    EXPECT_EQ(ReadTrace(traceDir.Path() / "timed.jsonl"), ReadTrace(traceDir.Path() / "plain.jsonl"));

    std::uint64_t frames = 0, updates = 0;
    int loaded = 0;
    // The index is the load and the entry its number of frames, so 10 frames at load 3 and 5 at
    // load 4 add 15 frames and 50 updates.
    for (std::size_t load = 0; load < costs.frames.size(); ++load) {
        frames += costs.frames[load];
        updates += load * costs.frames[load];
        if (costs.frames[load] == 0) continue;
        ++loaded;
        EXPECT_GT(costs.wallSeconds[load], 0.0) << load;
    }
    // The last entry must be empty, or heavier frames might be gathered there and load times count
    // would come out too low.
    ASSERT_LT(costs.frames.back(), 1u) << "no frame beyond the table, so each load is its own entry";
    EXPECT_EQ(frames, timed.timing.missionFrames);
    // The rest of the updates ran under a loading panel (a lost mission's enemies live on until the next scene).
    EXPECT_LE(updates, timed.fight.enemyUpdates);
    // Integer arithmetic: with 12345 updates in the summary the bound is 1222155 / 100 = 12221, so
    // a little under one percent may be missing.
    EXPECT_GT(updates, timed.fight.enemyUpdates * 99 / 100);
    EXPECT_GT(loaded, 3) << "a fight from counter 40 carries several loads";
}

}  // namespace
