// Slab tests for rays and an axis-by-axis sliding move: enough for a flat
// level of crates and walls, and exact for the boxes it knows.
#include "platform/shooter/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace platform::shooter {

Box Box::FromCenterSize(const glm::vec3& center, const glm::vec3& size) {
    const glm::vec3 half = glm::abs(size) * 0.5f;
    return Box{center - half, center + half};
}

void BoxLanes::Assign(std::span<const Box> boxes) {
    static std::uint64_t assigned = 0;
    generation = ++assigned;
    count = boxes.size();
    const std::size_t lanes = (count + WIDTH - 1) / WIDTH;
    // Padding that reaches nowhere, and the reach of no box yet: min above every point, max below.
    constexpr float FAR = std::numeric_limits<float>::infinity();
    for (auto* field : {&minX, &minY, &minZ}) field->assign(lanes, Splat(FAR));
    for (auto* field : {&maxX, &maxY, &maxZ}) field->assign(lanes, Splat(-FAR));
    reach = Box{glm::vec3(FAR), glm::vec3(-FAR)};
    for (std::size_t i = 0; i < count; ++i) {
        reach.min = glm::min(reach.min, boxes[i].min);
        reach.max = glm::max(reach.max, boxes[i].max);
        const std::size_t lane = i / WIDTH;
        const std::size_t slot = i % WIDTH;
        minX[lane][slot] = boxes[i].min.x;
        minY[lane][slot] = boxes[i].min.y;
        minZ[lane][slot] = boxes[i].min.z;
        maxX[lane][slot] = boxes[i].max.x;
        maxY[lane][slot] = boxes[i].max.y;
        maxZ[lane][slot] = boxes[i].max.z;
    }
}

bool Box::Contains(const glm::vec3& point) const {
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y && point.z >= min.z &&
           point.z <= max.z;
}

std::optional<float> RayBox(const glm::vec3& origin, const glm::vec3& direction, const Box& box, float maxDistance) {
    float near = 0.0f;
    float far = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis];
        const float d = direction[axis];
        if (std::abs(d) < 1e-8f) {
            // Parallel to this pair of faces: inside the slab or never.
            if (o < box.min[axis] || o > box.max[axis]) return std::nullopt;
            continue;
        }
        float t1 = (box.min[axis] - o) / d;
        float t2 = (box.max[axis] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        near = std::max(near, t1);
        far = std::min(far, t2);
        if (near > far) return std::nullopt;
    }
    return near;
}

bool SegmentHitsBox(const glm::vec3& a, const glm::vec3& b, const Box& box) {
    const glm::vec3 along = b - a;
    const float length = glm::length(along);
    if (length < 1e-6f) return box.Contains(a);
    return RayBox(a, along / length, box, length).has_value();
}

namespace {

// The body's footprint against one box: the box grown by the radius in the
// ground plane, and an overlap of the body's height with the box's.
[[gnu::always_inline]] inline bool Overlaps(const glm::vec3& feet, float radius, float height, const Box& box) {
    if (feet.y + height <= box.min.y || feet.y >= box.max.y) return false;
    return feet.x > box.min.x - radius && feet.x < box.max.x + radius && feet.z > box.min.z - radius &&
           feet.z < box.max.z + radius;
}

// One axis of the move: stop at the face of the first box the body would enter.
[[gnu::always_inline]] inline void MoveAxis(glm::vec3& feet, int axis, float amount, float radius, float height, std::span<const Box> boxes) {
    if (amount == 0.0f) return;
    glm::vec3 next = feet;
    next[axis] += amount;
    for (const Box& box : boxes) {
        if (!Overlaps(next, radius, height, box) || Overlaps(feet, radius, height, box)) continue;
        // A hair off the face, so the next step does not count as overlapping.
        constexpr float SKIN = 1e-4f;
        next[axis] = amount > 0 ? box.min[axis] - radius - SKIN : box.max[axis] + radius + SKIN;
    }
    feet = next;
}

// Steps no longer than the radius, so a fast body cannot pass through a thin wall. Only a
// box beside the path of the whole move can stop a step of it; the others are passed over
// once, before the steps. The path is widened far past the hair a stop can set the body
// back by, so no box that could matter is left out, and the order is kept.
struct MovePlan {
    int steps = 1;
    glm::vec3 step{0.0f};
    float lowX = 0, highX = 0, lowZ = 0, highZ = 0;
    bool finite = false;  // false: every box is beside the path

    [[gnu::always_inline]] MovePlan(const glm::vec3& position, const glm::vec3& delta, float radius) {
        const float squared = delta.x * delta.x + delta.z * delta.z;
        const float stepLength = std::max(radius, 0.05f);
        // Most moves are one step, and a division by one gives the same bits. A move clearly
        // shorter than a step is one without its root: its root would be below the step length.
        const float ratio = squared <= 0.98f * stepLength * stepLength ? 0.0f : std::sqrt(squared) / stepLength;
        if (ratio <= 1.0f) {
            step = delta;
        } else {
            steps = std::clamp(static_cast<int>(std::ceil(ratio)), 1, 1000);
            step = delta / static_cast<float>(steps);
        }
        constexpr float WIDEN = 0.5f;
        const glm::vec3 end = position + glm::vec3(delta.x, 0.0f, delta.z);
        lowX = std::min(position.x, end.x) - radius - WIDEN;
        highX = std::max(position.x, end.x) + radius + WIDEN;
        lowZ = std::min(position.z, end.z) - radius - WIDEN;
        highZ = std::max(position.z, end.z) + radius + WIDEN;
        finite = std::isfinite(lowX) && std::isfinite(highX) && std::isfinite(lowZ) && std::isfinite(highZ);
    }
};

[[gnu::always_inline]] inline glm::vec3 Walk(const glm::vec3& position, const MovePlan& plan, float radius, float height, std::span<const Box> near) {
    glm::vec3 feet = position;
    for (int i = 0; i < plan.steps; ++i) {
        MoveAxis(feet, 0, plan.step.x, radius, height, near);
        MoveAxis(feet, 2, plan.step.z, radius, height, near);
    }
    return feet;
}

// The boxes beside a move's path and room around it, kept for the body's next moves. Out of line:
// most moves reuse the kept ones.
[[gnu::noinline]] void KeepNear(const MovePlan& plan, float bottom, float top, const BoxLanes& lanes,
                                std::span<const Box> boxes, NearBoxes& near) {
    // Room for the next several steps of a walking body before the boxes are made again.
    constexpr float ROOM = 1.0f;
    near.generation = lanes.generation;
    near.lowX = plan.lowX - ROOM;
    near.highX = plan.highX + ROOM;
    near.lowZ = plan.lowZ - ROOM;
    near.highZ = plan.highZ + ROOM;
    near.bottom = bottom;
    near.top = top;
    near.boxes.clear();
    // The same tests as the walk of the plain move, four boxes at a time.
    const BoxLanes::Lane above = BoxLanes::Splat(top), below = BoxLanes::Splat(bottom);
    const BoxLanes::Lane lowX = BoxLanes::Splat(near.lowX), highX = BoxLanes::Splat(near.highX);
    const BoxLanes::Lane lowZ = BoxLanes::Splat(near.lowZ), highZ = BoxLanes::Splat(near.highZ);
    auto beside = [&](std::size_t lane) {
        return ~((above <= lanes.minY[lane]) | (below >= lanes.maxY[lane]) | (lanes.maxX[lane] < lowX) |
                 (lanes.minX[lane] > highX) | (lanes.maxZ[lane] < lowZ) | (lanes.minZ[lane] > highZ));
    };
    lanes.AnyWhere(beside, [&](std::size_t i) {
        near.boxes.push_back(boxes[i]);
        return false;
    });
}

}  // namespace

glm::vec3 SlideMove(const glm::vec3& position, const glm::vec3& delta, float radius, float height,
                    std::span<const Box> boxes) {
    const MovePlan plan(position, delta, radius);
    if (!plan.finite) return Walk(position, plan, radius, height, boxes);
    std::vector<Box> near;
    for (const Box& box : boxes) {
        if (position.y + height <= box.min.y || position.y >= box.max.y) continue;  // above or below the body
        if (box.max.x < plan.lowX || box.min.x > plan.highX || box.max.z < plan.lowZ || box.min.z > plan.highZ) continue;
        near.push_back(box);
    }
    return Walk(position, plan, radius, height, near);
}

glm::vec3 SlideMove(const glm::vec3& position, const glm::vec3& delta, float radius, float height,
                    const BoxLanes& lanes, std::span<const Box> boxes, NearBoxes& near) {
    const MovePlan plan(position, delta, radius);
    if (!plan.finite) return Walk(position, plan, radius, height, boxes);
    const float bottom = position.y;
    const float top = position.y + height;
    // Kept boxes serve a move whose path and height lie within theirs: a box they leave out is
    // clear of the kept area or band, so it is clear of the path too and cannot stop a step.
    const bool within = near.generation == lanes.generation && near.lowX <= plan.lowX && plan.highX <= near.highX &&
                        near.lowZ <= plan.lowZ && plan.highZ <= near.highZ && near.bottom <= bottom && top <= near.top;
    if (!within) KeepNear(plan, bottom, top, lanes, boxes, near);
    return Walk(position, plan, radius, height, near.boxes);
}

}  // namespace platform::shooter
