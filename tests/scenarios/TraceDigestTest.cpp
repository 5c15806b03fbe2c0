// Fixed-seed runs must leave exactly the trace they left when the digests
// below were recorded: speed work (lookups, caches, the frame loop) must not
// change what the game does. A change that alters a run on purpose records
// the new digests here and says so in its commit message.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/PlaySession.h"
#include "engine/core/Debug.h"
#include "engine/core/Hash.h"
#include "support/TempDir.h"

namespace {

struct RecordedRun {
    int missions;
    std::uint64_t seed;
    const char* digest;  // SHA-1 of the trace file
};

// Recorded before the component-lookup and caching rework.
constexpr RecordedRun RECORDED[] = {
    {5, 1, "2CE780403D8B792199764D7CCD476750C0F36BF7"},
    {5, 2, "F6BC27864E9246775DCD5E9B2E1E9E59D3886DCC"},
    {12, 3, "34B961147D373049EF35BF1EF66C51AB9FC41E1C"},
};

TEST(TraceDigest, FixedSeedRunsLeaveTheRecordedTrace) {
    engine::Debug::SetStderrEnabled(false);
    for (const RecordedRun& run : RECORDED) {
        SCOPED_TRACE("missions " + std::to_string(run.missions) + ", seed " + std::to_string(run.seed));
        testing_support::TempDir dir;
        content::PlayOptions options;
        options.missions = run.missions;
        options.seed = run.seed;
        options.tracePath = (dir.Path() / "trace.jsonl").string();
        const content::PlaySummary summary = content::RunPlaySession(options);
        ASSERT_TRUE(summary.error.empty()) << summary.error;
        std::ifstream in(options.tracePath, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty());
        EXPECT_EQ(engine::Sha1Hex(text.str()), run.digest);
    }
}

}  // namespace
