/*
 * Pins down the behaviour that callers of the random and backoff code rely on: repeatable draws,
 * range bounds, independent streams and doubling waits. The Random functions share one global
 * stream, so the tests that draw from it call InitState first and do not depend on what ran
 * before. RandomStream and Backoff objects carry their own state.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/core/Backoff.h"
#include "engine/core/Random.h"

using engine::Random;

namespace {

TEST(Random, SameSeedSameDrawsOtherSeedOtherDraws) {
    auto draws = [](std::uint64_t seed) {
        Random::InitState(seed);
        std::vector<int> out;
        for (int i = 0; i < 20; ++i) out.push_back(Random::Range(0, 1000));
        return out;
    };
    EXPECT_EQ(draws(7), draws(7));
    EXPECT_NE(draws(7), draws(8));
}

TEST(Random, IntegerRangeExcludesTheUpperBoundAndCoversEveryValue) {
    Random::InitState(3);
    struct Case { int min, max; };
    for (const Case c : {Case{0, 2}, Case{-3, 4}, Case{10, 16}, Case{0, 1}}) {
        std::map<int, int> counts;
        // With 6000 draws a value should turn up about 6000 / n times, and the check below asks
        // for more than half of that. For -3 to 4 there are 7 values, so each needs more than 857
        // / 2 = 428 hits.
        for (int i = 0; i < 6000; ++i) ++counts[Random::Range(c.min, c.max)];
        EXPECT_EQ(static_cast<int>(counts.size()), c.max - c.min);
        EXPECT_EQ(counts.begin()->first, c.min);
        EXPECT_EQ(counts.rbegin()->first, c.max - 1);
        for (auto [value, count] : counts) EXPECT_GT(count, 6000 / (c.max - c.min) / 2) << value;
    }
    // An empty or reversed range yields its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(Random, FloatRangeStaysInsideItsBounds) {
    Random::InitState(4);
    for (int i = 0; i < 10000; ++i) {
        const float f = Random::Range(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        // Unlike the integer overload, the upper bound itself is allowed here.
        ASSERT_LE(f, 2.5f);
    }
}

// A stream of its own gives the same draws as the game's stream from the same
// seed, and drawing from it leaves the game's stream where it was.
TEST(Random, AStreamOfItsOwnLeavesTheGamesStreamAlone) {
    Random::InitState(11);
    const std::uint64_t gameFirst = Random::NextU64();
    Random::InitState(11);
    engine::RandomStream own(11);
    for (int i = 0; i < 100; ++i) own.NextU64();
    EXPECT_EQ(Random::NextU64(), gameFirst);
    engine::RandomStream again(11);
    Random::InitState(11);
    EXPECT_EQ(again.NextU64(), Random::NextU64());
}

TEST(Random, NamedStreamSeedsDifferByNameAndByRun) {
    using engine::StreamSeed;
    EXPECT_EQ(StreamSeed(1, "AdMob"), StreamSeed(1, "AdMob"));
    EXPECT_NE(StreamSeed(1, "AdMob"), StreamSeed(1, "AppLovin"));
    EXPECT_NE(StreamSeed(1, "AdMob"), StreamSeed(2, "AdMob"));
    // The run's seed must not come back unchanged, or the named stream would repeat the draws of a
    // stream seeded with 1.
    EXPECT_NE(StreamSeed(1, "AdMob"), 1u);
}

TEST(Backoff, DoublesUpToItsCapAndStartsOverAfterASuccess) {
    engine::Backoff backoff(2.0, 64.0);
    std::vector<double> waits;
    for (int i = 0; i < 8; ++i) waits.push_back(backoff.Next());
    // The wait stays at 64 once reached, and Reset brings back the first wait of 2.
    EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16, 32, 64, 64, 64}));
    backoff.Reset();
    EXPECT_EQ(backoff.Next(), 2.0);
}

}  // namespace
