/*
 * Checks that log sinks receive each text with its level, in order, until they are removed, and
 * that no message is lost when several threads log at once.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "support/LogCapture.h"

using engine::Debug;
using engine::LogLevel;

TEST(Debug, SinksSeeEveryLevelAndStopAfterRemoval) {
    Debug::SetStderrEnabled(false);
    std::vector<std::pair<LogLevel, std::string>> seen;
    // The sink holds `seen` by reference, so it must be removed before `seen` goes out of scope.
    const auto id = Debug::AddSink([&](LogLevel level, const std::string& text) { seen.emplace_back(level, text); });
    Debug::Log("a");
    Debug::LogWarning("b");
    Debug::LogError("c");
    Debug::RemoveSink(id);
    Debug::Log("d");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(LogLevel::Message, std::string("a")));
    EXPECT_EQ(seen[1], std::make_pair(LogLevel::Warning, std::string("b")));
    EXPECT_EQ(seen[2], std::make_pair(LogLevel::Error, std::string("c")));
}

TEST(Debug, LoggingFromManyThreadsLosesNothing) {
    Debug::SetStderrEnabled(false);
    testing_support::LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] { for (int i = 0; i < 200; ++i) Debug::Log("x"); });
    // Joining first means that all 8 x 200 = 1600 calls have returned before the capture is
    // counted.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(capture.Texts(LogLevel::Message).size(), 8u * 200u);
}
