// The kit's own small geometry: axis-aligned boxes, rays and segments
// against them, and a sliding move of an upright body among boxes.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace platform::shooter {

/// An axis-aligned box in world space.
struct Box {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    static Box FromCenterSize(const glm::vec3& center, const glm::vec3& size);
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    bool Contains(const glm::vec3& point) const;
};

/// Boxes stored coordinate by coordinate, four to a lane, so that one test
/// runs on four boxes at once. The last lane is padded; AnyWhere never hands
/// out a padding box's index.
struct BoxLanes {
    using Lane = float __attribute__((vector_size(16)));
    using Mask = int __attribute__((vector_size(16)));
    static constexpr std::size_t WIDTH = 4;

    std::vector<Lane> minX, minY, minZ, maxX, maxY, maxZ;
    std::size_t count = 0;
    /// Taken anew by every Assign, from one count for all lanes: what is kept from them keys on it.
    std::uint64_t generation = 0;
    /// The box around all of them, empty (its min above its max) while there are none: a box
    /// clear of it is clear of each.
    Box reach{glm::vec3(std::numeric_limits<float>::infinity()), glm::vec3(-std::numeric_limits<float>::infinity())};

    void Assign(std::span<const Box> boxes);
    static Lane Splat(float value) { return Lane{value, value, value, value}; }
    std::size_t lanes() const { return minX.size(); }
    /// For each lane in order, `maskOf(lane)` picks its boxes and `test(index)` is asked of
    /// each, in order, until one answers true; true if one did.
    template <class MaskOf, class Test>
    bool AnyWhere(MaskOf&& maskOf, Test&& test) const {
        for (std::size_t lane = 0; lane < lanes(); ++lane)
            for (unsigned bits = Bits(maskOf(lane)); bits != 0; bits &= bits - 1) {
                const std::size_t index = lane * WIDTH + static_cast<std::size_t>(__builtin_ctz(bits));
                if (index < count && test(index)) return true;
            }
        return false;
    }

private:
    /// One bit a lane, lane 0 lowest.
    static unsigned Bits(Mask mask) {
#if defined(__SSE__)
        // A vector cast keeps the bits: each lane's sign is its mask.
        return static_cast<unsigned>(__builtin_ia32_movmskps((Lane)mask));
#else
        return (mask[0] != 0 ? 1u : 0u) | (mask[1] != 0 ? 2u : 0u) | (mask[2] != 0 ? 4u : 0u) | (mask[3] != 0 ? 8u : 0u);
#endif
    }
};

/// The boxes of one set of lanes beside a ground area and a height band, in their order. A
/// body that moves a little each frame keeps one, so that its moves within the area walk
/// these instead of every lane; it is made again when a move leaves the area or the lanes
/// are assigned anew.
struct NearBoxes {
    std::uint64_t generation = 0;  // of the lanes it was made from; 0: never made
    float lowX = 0, highX = 0, lowZ = 0, highZ = 0, bottom = 0, top = 0;
    std::vector<Box> boxes;
};

/// The distance between two points in the ground plane (x and z): the value std::hypot
/// gives, worked in double as the C library does it for floats, without the call.
inline float GroundDistance(const glm::vec3& a, const glm::vec3& b) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    if (!std::isfinite(dx) || !std::isfinite(dz)) return std::hypot(dx, dz);
    return static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dz) * dz));
}

// The answers of these comparisons without the square root when the squared length lies clearly
// on one side of the square of the bound: two per cent of the square is far beyond any rounding of
// the root, so each gives what the comparison of the root would. Near the bound, or with values
// that are not finite, they compare the root itself.

/// Exactly `GroundDistance(a, b) <= range`.
inline bool GroundWithin(const glm::vec3& a, const glm::vec3& b, float range) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    if (std::isfinite(dx) && std::isfinite(dz) && std::isfinite(range) && range > 0.0f) {
        const double squared = static_cast<double>(dx) * dx + static_cast<double>(dz) * dz;
        const double bound = static_cast<double>(range) * range;
        if (squared <= 0.98 * bound) return true;
        if (squared >= 1.02 * bound) return false;
    }
    return GroundDistance(a, b) <= range;
}

/// Exactly `glm::length(v) > range`, the root of `glm::dot(v, v)`.
inline bool LongerThan(const glm::vec3& v, float range) {
    const float squared = glm::dot(v, v);
    if (std::isfinite(squared) && range > 0.0f && range < 1e18f) {
        const float bound = range * range;
        if (squared <= 0.98f * bound) return false;
        if (squared >= 1.02f * bound) return true;
    }
    return std::sqrt(squared) > range;
}

/// Distance along the ray (origin, unit direction) to the box within maxDistance,
/// 0 when the origin is inside; nothing when the ray misses.
std::optional<float> RayBox(const glm::vec3& origin, const glm::vec3& direction, const Box& box, float maxDistance);

/// True when the segment from a to b touches the box.
bool SegmentHitsBox(const glm::vec3& a, const glm::vec3& b, const Box& box);

/// Moves an upright body (feet at `position`, a square footprint of half width
/// `radius`, `height` tall) by `delta` in the ground plane, sliding along the
/// boxes it would enter. A box the body already overlaps does not hold it, so
/// a body placed inside an obstacle can walk out.
glm::vec3 SlideMove(const glm::vec3& position, const glm::vec3& delta, float radius, float height,
                    std::span<const Box> boxes);
/// The same move with the boxes also given as lanes (`lanes` holds `boxes`, in order), and
/// with the mover's kept boxes near it, which it reuses or makes again.
glm::vec3 SlideMove(const glm::vec3& position, const glm::vec3& delta, float radius, float height,
                    const BoxLanes& lanes, std::span<const Box> boxes, NearBoxes& near);

}  // namespace platform::shooter
