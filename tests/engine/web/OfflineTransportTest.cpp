// OfflineTransport: what a phone without network does with a request. It
// fails, never inside Start, always in the next Poll, with no answer at all.
#include <gtest/gtest.h>

#include <memory>

#include "engine/web/OfflineTransport.h"
#include "support/LogCapture.h"

namespace {

TEST(OfflineTransport, EveryRequestFailsInTheNextPollWithNoAnswer) {
    engine::OfflineTransport transport;
    auto request = std::make_shared<engine::WebRequest>("https://catalogue.example.org/version.json");
    // What an earlier run of the same request left must not show through.
    request->status = 200;
    request->bytes = {'{', '}'};
    transport.Start(request);
    EXPECT_FALSE(request->isDone) << "a request never ends inside Start";
    EXPECT_EQ(transport.InFlight(), 1u);

    transport.Poll();
    EXPECT_TRUE(request->Failed());
    EXPECT_EQ(request->error, "no scripted answer for https://catalogue.example.org/version.json");
    EXPECT_EQ(request->status, 0);
    EXPECT_TRUE(request->bytes.empty());
    EXPECT_EQ(transport.InFlight(), 0u);

    // Started again once it has ended, it fails again, once.
    transport.Start(request);
    EXPECT_FALSE(request->isDone);
    transport.Poll();
    EXPECT_TRUE(request->Failed());
    transport.Poll();
    EXPECT_EQ(transport.InFlight(), 0u);
}

TEST(OfflineTransport, ARequestStartedTwiceWhileWaitingIsWarnedOfAndEndsOnce) {
    testing_support::LogCapture log;
    engine::OfflineTransport transport;
    auto request = std::make_shared<engine::WebRequest>("https://a.example.org/");
    transport.Start(request);
    transport.Start(request);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "started twice while running: https://a.example.org/"));
    EXPECT_EQ(transport.InFlight(), 1u);
    transport.Start(nullptr);
    EXPECT_EQ(transport.InFlight(), 1u);
    transport.Poll();
    EXPECT_TRUE(request->Failed());
}

}  // namespace
