// The trace file: every line arrives, or the failure is known and named.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "support/TempDir.h"

TEST(TraceFile, WritesEveryLineAndClosesCleanly) {
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "trace.jsonl").string();
    engine::TraceFile trace(path);
    ASSERT_TRUE(trace.ok());
    for (int i = 0; i < 1000; ++i) engine::Trace::Emit("tick", {{"i", i}});
    EXPECT_TRUE(trace.Close());
    EXPECT_EQ(trace.Error(), "");
    std::ifstream in(path);
    std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1000);
}

TEST(TraceFile, AWriteThatFailsIsReportedAtClose) {
    engine::TraceFile trace("/dev/full");
    ASSERT_TRUE(trace.ok()) << "opening succeeds; only writing fails";
    // More than a stdio buffer, so the failure shows while writing, and the rest at close.
    for (int i = 0; i < 1000; ++i) engine::Trace::Emit("tick", {{"i", i}});
    EXPECT_FALSE(trace.ok());
    EXPECT_FALSE(trace.Close());
    EXPECT_EQ(trace.Error(), "cannot write the trace to /dev/full: No space left on device");

    engine::TraceFile small("/dev/full");
    engine::Trace::Emit("one", {});
    EXPECT_FALSE(small.Close()) << "a short trace fails when it is flushed";
}

TEST(TraceFile, AFileThatCannotBeOpenedSaysWhy) {
    engine::TraceFile trace("/nonexistent-folder/trace.jsonl");
    EXPECT_FALSE(trace.ok());
    EXPECT_FALSE(trace.Close());
    EXPECT_EQ(trace.Error(), "cannot write the trace to /nonexistent-folder/trace.jsonl: No such file or directory");
}

// Lines whose members are made lazily: made only while a writer is attached, and then the same
// line as the members given at the call.
TEST(TraceFile, LazilyMadeMembersAreMadeOnlyForAWriterAndWriteTheSameLine) {
    int made = 0;
    auto members = [&] {
        ++made;
        return nlohmann::ordered_json{{"event", "shot"}, {"hit", true}, {"target", nullptr}};
    };
    engine::Trace::Emit("shooter", members);
    EXPECT_EQ(made, 0) << "no writer: nothing is made";

    std::vector<std::string> lines;
    engine::Trace::SetWriter([&](const std::string& line) { lines.push_back(line); });
    engine::Trace::Emit("shooter", members);
    engine::Trace::Emit("shooter", {{"event", "shot"}, {"hit", true}, {"target", nullptr}});
    engine::Trace::SetWriter(nullptr);
    EXPECT_EQ(made, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_NE(lines[0].find(R"("event":"shot","hit":true,"target":null)"), std::string::npos) << lines[0];
}
