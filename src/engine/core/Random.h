// The one seeded random stream of the game. Its own generator and mappings
// (not the standard library's distributions), so a seed gives the same
// draws on every platform.
#pragma once

#include <cstdint>

namespace engine {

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
