// The analytics stand-in: the standard events' names and parameters, values
// kept as the kind they were sent as (in the trace and in the upload queue),
// the result of every refusal, and a queue that cannot be written.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics/AnalyticsService.h"
#include "support/EngineFixture.h"
#include "support/TraceCapture.h"

namespace {

using platform::AdvertisingNetwork;
using platform::AnalyticsParams;
using platform::AnalyticsResult;
using platform::AnalyticsService;
using platform::AnalyticsSettings;
using platform::StoreType;

// Sends events through AnalyticsService and checks each one in three places: the returned result,
// the trace line and the queue file in the fixture's data directory. The fixture holds one service
// and one trace capture per test; a test calls Initialize first, unless it wants the refusal that
// comes without it. Two tables drive the parameterized tests, one for events that must go out and
// one mainly for events that must be refused. The remaining tests cover value kinds and the
// queue's state on disk.
class Service : public testing_support::EngineTest {
protected:
    std::filesystem::path QueuePath() const { return dataDir_.Path() / "analytics.jsonl"; }
    // Reads the file afresh on each call. A file that doesn't exist gives an empty list, which is
    // how the refusal test sees that nothing was queued; an unfinished last line counts as a line
    // too.
    std::vector<std::string> QueueLines() const {
        std::ifstream in(QueuePath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    AnalyticsService service;
    testing_support::TraceCapture trace;
};

struct EventCase {
    const char* name;
    // The call under test, kept as a function so that it runs on the fixture's service only after
    // Initialize.
    std::function<AnalyticsResult(AnalyticsService&)> send;
    const char* event;
    const char* params;  // as the queue writes them: order and number forms included
};

// GoogleTest finds this overload by the argument's type and prints the case name in failures
// instead of the struct's raw bytes.
void PrintTo(const EventCase& c, std::ostream* out) { *out << c.name; }

class StandardEvents : public Service, public ::testing::WithParamInterface<EventCase> {};

TEST_P(StandardEvents, GoOutUnderTheirNamesWithTheirParametersInOrder) {
    const EventCase& c = GetParam();
    service.Initialize();
    // Lets some frames pass, so the time compared with the record's "t" below is not just the one
    // at startup.
    RunFrames(3);
    ASSERT_EQ(c.send(service), AnalyticsResult::Ok);

    const auto lines = trace.OfKind("analytics");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], c.event);
    // Parsed objects compare equal whatever the order of their keys; the order is checked on the
    // queue's raw text further down.
    EXPECT_EQ(lines[0]["params"], nlohmann::json::parse(c.params));
    EXPECT_EQ(lines[0]["result"], "ok");

    const auto queued = QueueLines();
    ASSERT_EQ(queued.size(), 1u);
    const auto record = nlohmann::json::parse(queued[0]);
    EXPECT_EQ(record["event"], c.event);
    // Searches the unparsed line, because parsing would hide both the key order and the way a
    // number is written, such as 3.0 against 3.
    EXPECT_NE(queued[0].find(std::string("\"params\":") + c.params), std::string::npos) << queued[0];
    // Holds only because the engine's clock stands still between frames: the event was stamped in
    // the same frame in which this line reads the time.
    EXPECT_DOUBLE_EQ(record["t"].get<double>(), engine::Time::realtimeSinceStartup());
    EXPECT_EQ(service.sentCount(), 1u);
}

// The standard parameters come before the caller's extra ones. An empty placement is left out
// rather than written as "", and a network value without a name goes out as its number in text,
// "99".
const EventCase EVENT_CASES[] = {
    {"GameStart", [](AnalyticsService& s) { return s.GameStart(); }, "game_start", "{}"},
    {"GameStartWithData", [](AnalyticsService& s) { return s.GameStart({{"mode", std::string("easy")}}); },
     "game_start", R"({"mode":"easy"})"},
    {"LevelStart", [](AnalyticsService& s) { return s.LevelStart(3); }, "level_start", R"({"level_index":3})"},
    {"LevelComplete", [](AnalyticsService& s) { return s.LevelComplete(3, {{"time", 1.5f}}); }, "level_complete",
     R"({"level_index":3,"time":1.5})"},
    {"LevelFail", [](AnalyticsService& s) { return s.LevelFail(0); }, "level_fail", R"({"level_index":0})"},
    {"LevelQuit", [](AnalyticsService& s) { return s.LevelQuit(-2); }, "level_quit", R"({"level_index":-2})"},
    {"StoreOpenedPremium", [](AnalyticsService& s) { return s.StoreOpened(StoreType::Premium); }, "store_opened",
     R"({"type":"premium"})"},
    {"StoreOpenedSoft", [](AnalyticsService& s) { return s.StoreOpened(StoreType::Soft); }, "store_opened",
     R"({"type":"soft"})"},
    {"StoreItemClick", [](AnalyticsService& s) { return s.StoreItemClick(StoreType::Premium, "gun_7"); },
     "store_item_click", R"({"type":"premium","item_id":"gun_7"})"},
    {"StoreItemClickNamed",
     [](AnalyticsService& s) { return s.StoreItemClick(StoreType::Soft, "g", std::string("Golden Gun")); },
     "store_item_click", R"({"type":"soft","item_id":"g","item_name":"Golden Gun"})"},
    {"AdStartRewarded", [](AnalyticsService& s) { return s.AdStart(true, AdvertisingNetwork::AdMob); }, "ad_start",
     R"({"rewarded":true,"network":"admob"})"},
    {"AdStartEmptyPlacement",
     [](AnalyticsService& s) { return s.AdStart(false, AdvertisingNetwork::UnityAds, std::string()); }, "ad_start",
     R"({"rewarded":false,"network":"unityads"})"},
    {"AdStartPlacement",
     [](AnalyticsService& s) { return s.AdStart(false, AdvertisingNetwork::Facebook, std::string("MainMenu")); },
     "ad_start", R"({"rewarded":false,"network":"facebook","placement_id":"MainMenu"})"},
    {"AdStartCodeWithoutName",
     [](AnalyticsService& s) { return s.AdStart(true, static_cast<AdvertisingNetwork>(99)); }, "ad_start",
     R"({"rewarded":true,"network":"99"})"},
    {"CustomWithNull",
     [](AnalyticsService& s) {
         // A monostate is a value of its own: the key stays and its value is written as null.
         return s.CustomEvent("Crosspromo_Open", {{"CPType", std::monostate{}}, {"CPLocation", std::string("menu")}});
     },
     "Crosspromo_Open", R"({"CPType":null,"CPLocation":"menu"})"},
};

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, StandardEvents, ::testing::ValuesIn(EVENT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Service, ValuesKeepTheKindTheyWereSentAs) {
    service.Initialize();
    // The pairs differ in kind more than in value: 3, 3.0f and "3" must not collapse into one
    // form. The last text holds a quote and a line break, which must be escaped for the record to
    // stay on one line.
    ASSERT_EQ(service.CustomEvent("typed", {{"i", 3},
                                            {"f", 3.0f},
                                            {"tenth", 0.1f},
                                            {"third", 1.0f / 3.0f},
                                            {"b", false},
                                            {"s", std::string("3")},
                                            {"n", std::monostate{}},
                                            {"quote", std::string("a\"b\nc")}}),
              AnalyticsResult::Ok);

    const auto queued = QueueLines();
    ASSERT_EQ(queued.size(), 1u) << "a newline in a text stays inside its line";
    // Floats are written with the fewest digits that give the same float back: 0.1f as 0.1, where
    // widening it to double first would give 0.10000000149011612, and a third as 0.33333334. A
    // whole float keeps its ".0", so it reads back as a float.
    EXPECT_NE(queued[0].find(R"("params":{"i":3,"f":3.0,"tenth":0.1,"third":0.33333334,"b":false,"s":"3",)"
                             R"("n":null,"quote":"a\"b\nc"})"),
              std::string::npos)
        << queued[0];

    const auto params = trace.OfKind("analytics").at(0)["params"];
    EXPECT_TRUE(params["i"].is_number_integer());
    EXPECT_TRUE(params["f"].is_number_float());
    EXPECT_EQ(params["f"].get<double>(), 3.0);
    EXPECT_EQ(params["tenth"].get<double>(), 0.1) << "the float's own decimal, not its widened double";
    // The parsed double differs from the widened float, so it is narrowed first; the digits kept
    // are enough to give exactly the value sent.
    EXPECT_EQ(static_cast<float>(params["third"].get<double>()), 1.0f / 3.0f) << "reads back as the same float";
    EXPECT_TRUE(params["b"].is_boolean());
    EXPECT_TRUE(params["s"].is_string());
    EXPECT_TRUE(params["n"].is_null());
}

// Refused events: the result says why, the trace shows it, nothing is queued.
struct RefusalCase {
    const char* name;
    AnalyticsSettings settings;
    // When false, the event is sent to a service on which Initialize was never called, and the
    // settings are not used.
    bool initialize;
    std::function<AnalyticsResult(AnalyticsService&)> send;
    AnalyticsResult expected;
};

// Makes count parameters with different keys, p0, p1 and so on, so that the number of them is the
// only thing that can be refused.
AnalyticsParams Numbered(int count) {
    AnalyticsParams params;
    for (int i = 0; i < count; ++i) params.emplace_back("p" + std::to_string(i), i);
    return params;
}

// The length must be at least 8, or the unsigned subtraction wraps to a huge size. For 500 the
// text is 492 letters long.
AnalyticsParams TextOfJsonLength(std::size_t bytes) {
    return {{"s", std::string(bytes - 8, 'x')}};  // {"s":"..."} is 8 bytes around the text
}

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class Refusals : public Service, public ::testing::WithParamInterface<RefusalCase> {};

// Also takes the cases that just stay within a limit: those expect Ok and one queued line. Every
// other case must leave no line and count one lost event.
TEST_P(Refusals, SayWhyAndQueueNothing) {
    const RefusalCase& c = GetParam();
    if (c.initialize) service.Initialize(c.settings);
    const AnalyticsResult result = c.send(service);
    EXPECT_EQ(result, c.expected);
    const auto lines = trace.OfKind("analytics");
    // Holds for refused events as well, even those sent before Initialize.
    ASSERT_EQ(lines.size(), 1u) << "every event shows in the trace";
    EXPECT_EQ(lines[0]["result"], platform::AnalyticsResultName(c.expected));
    if (c.expected == AnalyticsResult::Ok) {
        EXPECT_EQ(QueueLines().size(), 1u);
        EXPECT_EQ(service.sentCount(), 1u);
    } else {
        EXPECT_TRUE(QueueLines().empty());
        EXPECT_EQ(service.lostCount(), 1u);
        EXPECT_EQ(service.sentCount(), 0u);
    }
}

const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
const float INFINITE = std::numeric_limits<float>::infinity();
// The two settings objects must stand above the table: it copies them while it is being
// initialized, and objects in one source file are initialized in the order they are defined.
const AnalyticsSettings DEFAULTS{};
const AnalyticsSettings DISABLED{false};

// Each limit is tried on both sides: 10 parameters pass and 11 don't, 500 bytes of JSON pass and
// 501 don't. LevelStart adds its own level_index, so ten extra parameters make eleven; for the
// same reason an extra level_index is a repeated key.
const RefusalCase REFUSAL_CASES[] = {
    {"BeforeInitialize", DEFAULTS, false, [](AnalyticsService& s) { return s.GameStart(); },
     AnalyticsResult::NotInitialized},
    {"Disabled", DISABLED, true, [](AnalyticsService& s) { return s.LevelStart(1); },
     AnalyticsResult::AnalyticsDisabled},
    {"EmptyEventName", DEFAULTS, true, [](AnalyticsService& s) { return s.CustomEvent(""); },
     AnalyticsResult::InvalidData},
    {"EmptyKey", DEFAULTS, true, [](AnalyticsService& s) { return s.CustomEvent("x", {{"", 1}}); },
     AnalyticsResult::InvalidData},
    {"KeyTwice", DEFAULTS, true, [](AnalyticsService& s) { return s.CustomEvent("x", {{"a", 1}, {"a", 2}}); },
     AnalyticsResult::InvalidData},
    {"ExtraDataRepeatsAStandardKey", DEFAULTS, true,
     [](AnalyticsService& s) { return s.LevelComplete(1, {{"level_index", 2}}); }, AnalyticsResult::InvalidData},
    {"NotANumber", DEFAULTS, true, [](AnalyticsService& s) { return s.CustomEvent("x", {{"f", NOT_A_NUMBER}}); },
     AnalyticsResult::InvalidData},
    {"Infinite", DEFAULTS, true, [](AnalyticsService& s) { return s.LevelComplete(1, {{"time", INFINITE}}); },
     AnalyticsResult::InvalidData},
    {"TenParameters", DEFAULTS, true, [](AnalyticsService& s) { return s.CustomEvent("x", Numbered(10)); },
     AnalyticsResult::Ok},
    {"ElevenParameters", DEFAULTS, true, [](AnalyticsService& s) { return s.CustomEvent("x", Numbered(11)); },
     AnalyticsResult::TooManyItems},
    {"TenWithTheStandardOne", DEFAULTS, true, [](AnalyticsService& s) { return s.LevelStart(1, Numbered(10)); },
     AnalyticsResult::TooManyItems},
    {"AtTheSizeLimit", DEFAULTS, true, [](AnalyticsService& s) { return s.CustomEvent("x", TextOfJsonLength(500)); },
     AnalyticsResult::Ok},
    {"OverTheSizeLimit", DEFAULTS, true,
     [](AnalyticsService& s) { return s.CustomEvent("x", TextOfJsonLength(501)); },
     AnalyticsResult::SizeLimitReached},
};

INSTANTIATE_TEST_SUITE_P(Cases, Refusals, ::testing::ValuesIn(REFUSAL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Service, AnUnwritableQueueLosesTheEventsWithOneErrorAndNoCrash) {
    // A directory in the file's place makes every write fail, whatever rights the test runs with.
    std::filesystem::create_directory(QueuePath());
    service.Initialize();
    EXPECT_EQ(service.GameStart(), AnalyticsResult::StorageFailed);
    EXPECT_EQ(service.LevelStart(1), AnalyticsResult::StorageFailed);
    EXPECT_EQ(service.LevelFail(1), AnalyticsResult::StorageFailed);
    // Three events are lost and each call says so, but the whole run of failures is logged once.
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_EQ(service.sentCount(), 0u);
    EXPECT_EQ(service.lostCount(), 3u);
    EXPECT_EQ(trace.OfKind("analytics").at(2)["result"], "storage_failed");
}

TEST_F(Service, AQueueCutOffByACrashGoesOnWithWholeLines) {
    // The stream is a temporary that closes at the end of this statement, so both the whole line
    // and the cut one are on disk before the service starts.
    std::ofstream(QueuePath()) << R"({"event":"game_start","params":{},"t":0.0})" << "\n"
                               << R"({"event":"level_st)";
    service.Initialize();
    ASSERT_EQ(service.LevelStart(2), AnalyticsResult::Ok);
    const auto lines = QueueLines();
    // The cut record is gone from the queue: had the new event been added straight after it, the
    // second line would not parse.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "game_start");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["params"]["level_index"], 2);
}

class ServiceWithoutDataDir : public Service {
protected:
    // Clears only the path in the settings. The fixture's temporary directory still exists, and
    // the test checks that it stays empty.
    engine::EngineSettings Settings() const override {
        auto settings = Service::Settings();
        settings.dataDir.clear();
        return settings;
    }
};

TEST_F(ServiceWithoutDataDir, SendsWithoutQueueingAnywhere) {
    service.Initialize();
    EXPECT_EQ(service.queuePath(), "");
    // Having no place to queue is not a failure: the event counts as sent and still shows in the
    // trace, unlike one whose queue file cannot be written.
    EXPECT_EQ(service.GameStart(), AnalyticsResult::Ok);
    EXPECT_EQ(trace.OfKind("analytics").size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(dataDir_.Path()));
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
