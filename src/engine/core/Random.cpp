// xoshiro256** seeded through splitmix64; integer ranges use rejection so
// every value of a range is equally likely.
#include "engine/core/Random.h"

namespace engine {
namespace {

RandomStream& CurrentStream() {
    static RandomStream stream(1);
    return stream;
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void RandomStream::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    for (auto& word : s_) {
        x += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        word = z ^ (z >> 31);
    }
}

std::uint64_t RandomStream::NextU64() {
    auto& s = s_;
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int RandomStream::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Reject the top sliver that would make low values more likely.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t draw;
    do {
        draw = NextU64();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw % span));
}

float RandomStream::value() {
    // 24 bits fill a float's mantissa; dividing by 2^24 - 1 includes 1.
    return static_cast<float>(NextU64() >> 40) / static_cast<float>((1u << 24) - 1);
}

float RandomStream::Range(float min, float max) { return min + (max - min) * value(); }

std::uint64_t StreamSeed(std::uint64_t runSeed, std::string_view name) {
    // FNV-1a over the name, then folded into the run's seed; Seed's splitmix spreads the rest.
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 0x100000001B3ull;
    }
    return runSeed ^ Rotl(hash, 17) ^ 0xA5A5A5A55A5A5A5Aull;
}

void Random::InitState(std::uint64_t seed) { CurrentStream().Seed(seed); }
std::uint64_t Random::NextU64() { return CurrentStream().NextU64(); }
int Random::Range(int min, int maxExclusive) { return CurrentStream().Range(min, maxExclusive); }
float Random::value() { return CurrentStream().value(); }
float Random::Range(float min, float max) { return CurrentStream().Range(min, max); }

}  // namespace engine
