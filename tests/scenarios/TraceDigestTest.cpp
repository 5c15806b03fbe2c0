// Fixed-seed runs must leave exactly the trace they left when the digests
// below were recorded: speed work (lookups, caches, the frame loop) must not
// change what the game does. A change that alters a run on purpose records
// the new digests here and says so in its commit message.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "autoplay/PlaySession.h"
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
// again after the ad retries, the autoplayer's table of steps and the kit's
// new fight changed the runs, and once more after the cross-promotion's
// autoplayer steps (each time the program without the rework gave these same
// digests), and again when the menus got their animation components (their
// tween starts are in the trace).
// Recorded again after the level grid's lock, the start-point draw, the
// heroes and gun skins and the autoplayer's steps on them changed the runs.
// Recorded again when the autopilot started firing at an enemy that stands in
// the line of fire of the one it aims at.
// Recorded again when interstitials were paced, the prices, video reward and
// store packs were rebalanced (the autoplayer buying skins and grenades with
// them), the difficulty steps were retuned and the level grid got its line.
constexpr RecordedRun RECORDED[] = {
    {5, 1, "7D19FB6E5B15B30E58418BFD62B02C186907D0C8"},
    {5, 2, "C0C1E3D26E92A2E073EFFBE7302FD4060C2404B2"},
    {12, 3, "117255F4631A826E241E529C66C5865A979F120D"},
};

TEST(TraceDigest, FixedSeedRunsLeaveTheRecordedTrace) {
    engine::Debug::SetStderrEnabled(false);
    for (const RecordedRun& run : RECORDED) {
        SCOPED_TRACE("missions " + std::to_string(run.missions) + ", seed " + std::to_string(run.seed));
        testing_support::TempDir dir;
        autoplay::PlayOptions options;
        options.missions = run.missions;
        options.seed = run.seed;
        options.tracePath = (dir.Path() / "trace.jsonl").string();
        const autoplay::PlaySummary summary = autoplay::RunPlaySession(options);
        ASSERT_TRUE(summary.error.empty()) << summary.error;
        std::ifstream in(options.tracePath, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty());
        EXPECT_EQ(engine::Sha1Hex(text.str()), run.digest);
    }
}

}  // namespace
