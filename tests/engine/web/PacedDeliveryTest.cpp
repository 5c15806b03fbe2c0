// Headless play hands answers over at virtual time, never at wall time: not
// before the simulated latency, always by then (the loop waits for them), and
// a request that never answers ends as a time-out instead of holding the run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "WebTestServer.h"
#include "engine/runtime/Engine.h"
#include "support/FakeTransport.h"
#include "engine/web/Web.h"
#include "support/EngineFixture.h"

namespace {

class PacedDelivery : public testing_support::EngineTest {
protected:
    engine::EngineSettings Settings() const override {
        engine::EngineSettings settings = EngineTest::Settings();
        settings.web.paceToVirtualClock = true;
        settings.web.simulatedLatencySeconds = 0.1;
        settings.web.wallClockLimitMs = 50;
        return settings;
    }
};

TEST_F(PacedDelivery, AnAnswerIsHandedOverAtItsVirtualTimeHoweverEarlyItArrived) {
    web().Respond("https://example.org/a", "A");
    web().SetAutoComplete(true);
    const engine::WebOperation operation = engine::Web::Get("https://example.org/a");
    RunFrames(5);  // 83 ms of virtual time: arrived, not yet due
    EXPECT_FALSE(operation.isDone());
    RunFrames(2);
    ASSERT_TRUE(operation.isDone());
    EXPECT_EQ(operation.text(), "A");
}

TEST_F(PacedDelivery, AnswersDueTogetherComeInOneFrameAndAMissingOneTimesOut) {
    web().Respond("https://example.org/first", "1");
    web().Respond("https://example.org/second", "2");
    const engine::WebOperation first = engine::Web::Get("https://example.org/first");
    const engine::WebOperation second = engine::Web::Get("https://example.org/second");
    const engine::WebOperation never = engine::Web::Get("https://example.org/never");
    ASSERT_TRUE(web().Complete("https://example.org/second"));
    ASSERT_TRUE(web().Complete("https://example.org/first"));
    RunFrames(7);
    EXPECT_TRUE(first.isDone() && second.isDone()) << "both due in the same frame";
    ASSERT_TRUE(never.isDone()) << "the loop waited its wall-clock limit, then gave up";
    EXPECT_NE(never.error().find("timed out"), std::string::npos) << never.error();
    EXPECT_EQ(first.text(), "1");
}

// On the real transport: the wall-clock limit is the time a request was given, so an answer
// that comes after the transport's own (shorter) limits but within it still arrives.
class PacedOverTheNetwork : public PacedDelivery {
protected:
    void SetUp() override {
        setenv("no_proxy", "*", 1);
        PacedDelivery::SetUp();
    }
    engine::EngineSettings Settings() const override {
        engine::EngineSettings settings = PacedDelivery::Settings();
        settings.makeTransport = nullptr;
        settings.web.wallClockLimitMs = 5000;
        settings.web.connectTimeoutMs = 100;
        settings.web.totalTimeoutMs = 200;
        return settings;
    }
};

TEST_F(PacedOverTheNetwork, AnAnswerLaterThanTheTransportsOwnLimitsButWithinTheWallClockLimitArrives) {
    web_test::WebTestServer server;
    const engine::WebOperation operation = engine::Web::Get(server.Url("/gate/late"));
    std::thread opener([&server] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        server.RequestGates().Open("late");
    });
    RunFrames(7);
    opener.join();
    ASSERT_TRUE(operation.isDone());
    EXPECT_EQ(operation.error(), "");
    EXPECT_EQ(operation.text(), "gate late");
}

}  // namespace
