#include <gtest/gtest.h>

#include <map>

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
        for (int i = 0; i < 6000; ++i) ++counts[Random::Range(c.min, c.max)];
        EXPECT_EQ(static_cast<int>(counts.size()), c.max - c.min);
        EXPECT_EQ(counts.begin()->first, c.min);
        EXPECT_EQ(counts.rbegin()->first, c.max - 1);
        for (auto [value, count] : counts) EXPECT_GT(count, 6000 / (c.max - c.min) / 2) << value;
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(Random, FloatRangeStaysInsideItsBounds) {
    Random::InitState(4);
    for (int i = 0; i < 10000; ++i) {
        const float f = Random::Range(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.5f);
    }
}

}  // namespace
