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

// Recorded before the component-lookup and caching rework, then recorded
// again after the ad retries and the autoplayer's table of steps changed the
// runs (each time the program without the rework gave these same digests).
constexpr RecordedRun RECORDED[] = {
    {5, 1, "14BA7A539F46C095A1B9476DE9E0B2A3127A2D7E"},
    {5, 2, "EC0C24CAB302198961D3671CD0ED32053892287E"},
    {12, 3, "42E1DE767C6F984AB70DAB89CDF5CB48E037FEFB"},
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
