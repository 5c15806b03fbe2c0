// Bit-for-bit equality of small float values: what a cache keyed on exact
// inputs compares, so that a kept answer is reused only where working it out
// again would give the same bits. A NaN is the same as itself, -0 is not 0.
#pragma once

#include <cstdint>
#include <cstring>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// In whole words: the transforms ask this of every write.
inline bool SameBits(float a, float b) {
    std::uint32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return x == y;
}
inline bool SameBits(const glm::vec2& a, const glm::vec2& b) {
    std::uint64_t x, y;
    std::memcpy(&x, &a, 8);
    std::memcpy(&y, &b, 8);
    return x == y;
}
inline bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    std::uint64_t a01, b01;
    std::uint32_t a2, b2;
    std::memcpy(&a01, &a.x, 8);
    std::memcpy(&b01, &b.x, 8);
    std::memcpy(&a2, &a.z, 4);
    std::memcpy(&b2, &b.z, 4);
    return ((a01 ^ b01) | (a2 ^ b2)) == 0;
}
inline bool SameBits(const glm::quat& a, const glm::quat& b) {
    static_assert(sizeof(glm::quat) == 16);
    std::uint64_t a01, a23, b01, b23;
    std::memcpy(&a01, &a, 8);
    std::memcpy(&a23, reinterpret_cast<const char*>(&a) + 8, 8);
    std::memcpy(&b01, &b, 8);
    std::memcpy(&b23, reinterpret_cast<const char*>(&b) + 8, 8);
    return ((a01 ^ b01) | (a23 ^ b23)) == 0;
}

}  // namespace engine
