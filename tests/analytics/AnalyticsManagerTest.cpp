// The analytics wrapper: the game start once per run, mission durations in
// real time whatever the time scale, the network codes of ShowAds, and what
// each operation puts into the trace and the upload queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Objects.h"
#include "support/EngineFixture.h"
#include "support/TraceCapture.h"

using analytics::AnalyticsManager;

namespace {

using AdsSDK::AdsProvider;

// Starts a run with the manager in its first scene. Tests call the manager's operations and read
// back what was sent, either from the captured trace or from the queue file in the data directory.
class Analytics : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Both scenes build a manager, as a return to a scene would, but only the first scene's is
        // remembered in the pointer. That lets a test tell the surviving manager from the copy.
        engine().scenes().Register(0, "Splash", [this] { manager = &Make("Analytics").AddComponent<AnalyticsManager>(); });
        engine().scenes().Register(1, "Menu", [this] { Make("Analytics").AddComponent<AnalyticsManager>(); });
        engine().LoadFirstScene(0);
        // After this frame game_start is already recorded, so it is event 0 in every test and the
        // counts below include it.
        RunFrames(1);
    }
    std::vector<nlohmann::json> Events() const { return trace.OfKind("analytics"); }
    // Needs at least one event, since back() on an empty vector is undefined; the game start sent
    // during SetUp provides it.
    nlohmann::json LastParams() const { return Events().back()["params"]; }
    // Reads the file anew on each call, one JSON record per line, so a record must have reached
    // the file by the time the operation returns.
    std::vector<std::string> QueueLines() const {
        std::ifstream in(dataDir_.Path() / "analytics.jsonl");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // JSON numbers come back as double; narrowing to float lets the tests compare exactly with the
    // manager's float arithmetic.
    float Seconds(const nlohmann::json& event) const { return static_cast<float>(event["params"]["time"].get<double>()); }

    testing_support::TraceCapture trace;
    AnalyticsManager* manager = nullptr;
};

TEST_F(Analytics, TheGameStartsOnceAndACopyInALaterSceneLeavesTheFirstUntouched) {
    ASSERT_EQ(AnalyticsManager::SharedInstance(), manager);
    manager->LevelStart(1);
    const float startedAt = manager->levelStartedAt;
    engine::SceneManager::LoadSceneAsync(1);
    // The load is asynchronous and needs frames to finish; the assertion that follows confirms
    // that five were enough.
    RunFrames(5);
    ASSERT_EQ(engine::SceneManager::ActiveSceneIndex(), 1);

    EXPECT_EQ(AnalyticsManager::SharedInstance(), manager) << "kept across the load";
    EXPECT_EQ(engine::FindObjectsOfType<AnalyticsManager>().size(), 1u);
    EXPECT_EQ(manager->levelStartedAt, startedAt);
    std::vector<std::string> names;
    for (const auto& event : Events()) names.push_back(event["event"]);
    // A second game_start here would mean that the copy in scene 1 had announced itself before
    // going away.
    EXPECT_EQ(names, (std::vector<std::string>{"game_start", "level_start"}));
}

TEST_F(Analytics, ACompletedMissionReportsRealSecondsWhateverTheTimeScale) {
    // At scale 0 scaled time stands still, so a duration taken from it would be 0 instead of about
    // 2.5 seconds.
    for (float scale : {0.0f, 0.25f, 1.0f}) {
        SCOPED_TRACE(scale);
        // Undoes the scale left by the previous round, so each mission starts at normal speed.
        engine().SetTimeScale(1);
        manager->LevelStart(4);
        EXPECT_EQ(manager->levelStartedAt, static_cast<float>(engine::Time::realtimeSinceStartup()));
        engine().SetTimeScale(scale);
        RunSeconds(2.5);
        manager->LevelCompleted(4);
        // No frame runs between the completion and this reading, so both see the same clock value
        // and the exact comparison below can hold.
        const float now = static_cast<float>(engine::Time::realtimeSinceStartup());
        EXPECT_EQ(Seconds(Events().back()), now - manager->levelStartedAt) << "unscaled clock minus the mark, as a float";
        EXPECT_NEAR(Seconds(Events().back()), 2.5f, 2 * FRAME_TIME);
        EXPECT_EQ(LastParams()["level_index"], 4);
    }
}

TEST_F(Analytics, TwoCompletionsAfterOneStartBothMeasureFromIt) {
    RunSeconds(1.0);
    manager->LevelStart(2);
    RunSeconds(2.0);
    manager->LevelCompleted(2);
    RunSeconds(3.0);
    manager->LevelCompleted(2);
    const auto events = Events();
    // Game start, level start and two completions, which puts the completions at indices 2 and 3.
    // Completing does not move the start mark, so the second reads 2 + 3 = 5 seconds.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_NEAR(Seconds(events[2]), 2.0f, 2 * FRAME_TIME);
    EXPECT_NEAR(Seconds(events[3]), 5.0f, 2 * FRAME_TIME);
}

TEST_F(Analytics, ACompletionWithoutAStartThisRunCountsFromTheRunsStart) {
    RunSeconds(7.0);
    // The mark is still at its initial 0, so the subtraction yields the whole time since startup,
    // including the seven seconds just run.
    EXPECT_EQ(manager->levelStartedAt, 0.0f);
    manager->LevelCompleted(1);
    EXPECT_EQ(Seconds(Events().back()), static_cast<float>(engine::Time::realtimeSinceStartup()));
}

TEST_F(Analytics, ShowAdsSendsTheNetworkCodeOfItsTable) {
    struct Case {
        int provider;
        int code;
        const char* recorded;
    };
    // Codes 5 and -1 lie outside the five listed networks and fall back to the entry for 0, code 6
    // and "admob". The event carries the name, not the number: provider 2 has code 78 but is
    // recorded as "unityads".
    const Case cases[] = {{0, 6, "admob"},      {1, 21, "chartboost"}, {2, 78, "unityads"}, {3, 13, "applovin"},
                          {4, 27, "facebook"}, {5, 6, "admob"},       {-1, 6, "admob"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.provider);
        const auto provider = static_cast<AdsProvider>(c.provider);
        EXPECT_EQ(AnalyticsManager::NetworkCode(provider), c.code);
        // Even providers are sent as rewarded and odd ones not, so both values occur. For -1 the
        // remainder is -1 in C++, which also gives false.
        manager->ShowAds(provider, c.provider % 2 == 0, std::nullopt);
        EXPECT_EQ(Events().back()["event"], "ad_start");
        // Compares the whole object, so an unexpected extra parameter such as placement_id fails
        // the test too.
        EXPECT_EQ(LastParams(), (nlohmann::json{{"rewarded", c.provider % 2 == 0}, {"network", c.recorded}}));
    }
}

TEST_F(Analytics, APlacementIdIsSentOnlyWhenThereIsOne) {
    manager->ShowAds(AdsProvider::AppLovin, false, std::nullopt);
    EXPECT_FALSE(LastParams().contains("placement_id"));
    // An empty string counts as no placement, just like nullopt: the key is left out, not sent
    // empty.
    manager->ShowAds(AdsProvider::AppLovin, false, "");
    EXPECT_FALSE(LastParams().contains("placement_id"));
    manager->ShowAds(AdsProvider::AppLovin, true, "LevelClear");
    EXPECT_EQ(LastParams()["placement_id"], "LevelClear");
}

TEST_F(Analytics, EachOperationSendsItsEventAndParametersAsTheQueueRecordsThem) {
    struct Case {
        std::function<void(AnalyticsManager&)> call;
        const char* event;
        const char* params;
    };
    // Cross-promotion parameters differ from the placement id of ShowAds: their keys stay in the
    // event when there is no value. An empty string is sent as "" and nullopt as null.
    const Case cases[] = {
        {[](AnalyticsManager& m) { m.StoreOpened(); }, "store_opened", R"({"type":"premium"})"},
        {[](AnalyticsManager& m) { m.StoreItemClicked("hero_3"); }, "store_item_click",
         R"({"type":"premium","item_id":"hero_3"})"},
        {[](AnalyticsManager& m) { m.LevelStart(6); }, "level_start", R"({"level_index":6})"},
        {[](AnalyticsManager& m) { m.LevelQuit(6); }, "level_quit", R"({"level_index":6})"},
        {[](AnalyticsManager& m) { m.LevelFailed(6); }, "level_fail", R"({"level_index":6})"},
        {[](AnalyticsManager& m) { m.CrossPromoShow("banner", "MainMenu"); }, "Crosspromo_Open",
         R"({"CPType":"banner","CPLocation":"MainMenu"})"},
        {[](AnalyticsManager& m) { m.CrossPromoClick("", std::nullopt); }, "Crosspromo_Click",
         R"({"CPType":"","CPLocation":null})"},
        {[](AnalyticsManager& m) { m.CrossPromoShow(std::nullopt, "Exit"); }, "Crosspromo_Open",
         R"({"CPType":null,"CPLocation":"Exit"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        c.call(*manager);
        EXPECT_EQ(Events().back()["event"], c.event);
        EXPECT_EQ(LastParams(), nlohmann::json::parse(c.params));
        const std::string queued = QueueLines().back();
        // The parsed comparison above ignores key order, but this search is textual. The queue
        // must therefore keep the written order, "type" before "item_id", and add no spaces.
        EXPECT_NE(queued.find(std::string("\"params\":") + c.params), std::string::npos) << queued;
    }
    // Eight calls plus the game start make nine, so no operation sends an additional event.
    EXPECT_EQ(manager->service().sentCount(), 1u + std::size(cases)) << "the game start and one per call";
}

TEST_F(Analytics, TheQueueHoldsTheDurationAsAFloatAndTheLevelAsAnInteger) {
    manager->LevelStart(3);
    RunSeconds(1.5);
    manager->LevelCompleted(3);
    const auto record = nlohmann::json::parse(QueueLines().back());
    EXPECT_EQ(record["event"], "level_complete");
    EXPECT_TRUE(record["params"]["level_index"].is_number_integer());
    // The parser takes a number without a fraction or exponent as an integer, so the duration must
    // be written in floating-point form to pass.
    EXPECT_TRUE(record["params"]["time"].is_number_float());
    // Both sides are narrowed to float, so a difference in printed digits between queue and trace
    // does not matter as long as the float is the same.
    EXPECT_EQ(static_cast<float>(record["params"]["time"].get<double>()), Seconds(Events().back()));
}

}  // namespace
