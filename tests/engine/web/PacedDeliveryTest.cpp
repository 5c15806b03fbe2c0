// Headless play hands answers over at virtual time, never at wall time: not
// before the simulated latency, always by then (the loop waits for them), and
// a request that never answers ends as a time-out instead of holding the run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "WebTestServer.h"
#include "engine/runtime/Engine.h"
#include "engine/image/Png.h"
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

// Pictures are decoded a slice a frame from the frame their answer is handed over in: a
// promotion's picture is ready in that frame, a larger one some frames later, always the same
// frames, and one that would inflate past the limits is refused at its header.
TEST_F(PacedDelivery, PicturesAreDecodedASliceAFrameFromTheirHandOver) {
    const auto picture = [](int width, int height) {
        engine::Texture2D texture(width, height);
        for (std::size_t i = 0; i < texture.Pixels().size(); ++i) texture.Pixels()[i] = static_cast<std::uint8_t>(i * 7);
        return texture;
    };
    const engine::Texture2D banner = picture(512, 128), large = picture(1024, 256);  // 256 KiB and 1 MiB decoded
    // A header that says 4096 x 4096: what follows it is never read.
    std::vector<std::uint8_t> huge = engine::Png::Encode(picture(1, 1));
    huge[18] = huge[22] = 0x10;
    huge[19] = huge[23] = 0x00;
    web().Respond("https://example.org/banner.png", engine::Png::Encode(banner));
    web().Respond("https://example.org/large.png", engine::Png::Encode(large));
    web().Respond("https://example.org/huge.png", huge);
    web().SetAutoComplete(true);
    const engine::WebOperation first = engine::Web::GetTexture("https://example.org/banner.png");
    const engine::WebOperation second = engine::Web::GetTexture("https://example.org/large.png");
    const engine::WebOperation third = engine::Web::GetTexture("https://example.org/huge.png");
    int frames = 0;
    while (!first.isDone() && frames < 30) RunFrames(1), ++frames;
    ASSERT_TRUE(first.isDone());
    ASSERT_TRUE(first.texture()) << first.error();
    EXPECT_TRUE(*first.texture() == banner);
    // Its frame's other 256 KiB went to the large picture, which needs two slices more; the refused
    // one waits its turn behind it.
    EXPECT_FALSE(second.isDone());
    EXPECT_FALSE(third.isDone());
    RunFrames(1);
    EXPECT_FALSE(second.isDone());
    RunFrames(1);
    ASSERT_TRUE(second.isDone());
    ASSERT_TRUE(second.texture()) << second.error();
    EXPECT_TRUE(*second.texture() == large);
    EXPECT_TRUE(third.isDone()) << "a refusal costs no slice";
    EXPECT_EQ(third.texture(), nullptr);
    EXPECT_NE(third.error().find("4096 x 4096 pixels exceeds the limit of 1024 x 1024"), std::string::npos) << third.error();
    EXPECT_EQ(engine().web().InFlight(), 0u);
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
