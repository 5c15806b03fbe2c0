// The one seeded random stream of the game. Its own generator and mappings
// (not the standard library's distributions), so a seed gives the same
// draws on every platform.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

/// A stream of its own, for a part of the run whose draws must not move the
/// game's (a stand-in network's fills, say). Same generator and mappings as Random.
class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    int Range(int min, int maxExclusive);
    float Range(float min, float max);
    float value();
    std::uint64_t NextU64();

private:
    std::uint64_t s_[4];
};

/// A seed for a named stream of a run: the run's seed and the name, mixed.
std::uint64_t StreamSeed(std::uint64_t runSeed, std::string_view name);

class Random {
public:
    /// Restarts the stream from a seed.
    static void InitState(std::uint64_t seed);
    /// Uniform integer from min to maxExclusive - 1; min when the range is empty.
    static int Range(int min, int maxExclusive);
    /// Uniform float from min to max, both included.
    static float Range(float min, float max);
    /// Uniform float in [0, 1].
    static float value();
    /// The next raw 64-bit draw.
    static std::uint64_t NextU64();
};

}  // namespace engine
