// Slab tests for rays and an axis-by-axis sliding move: enough for a flat
// level of crates and walls, and exact for the boxes it knows.
#include "platform/shooter/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>

namespace platform::shooter {

Box Box::FromCenterSize(const glm::vec3& center, const glm::vec3& size) {
    const glm::vec3 half = glm::abs(size) * 0.5f;
    return Box{center - half, center + half};
}

void BoxLanes::Assign(std::span<const Box> boxes) {
    count = boxes.size();
    const std::size_t lanes = (count + WIDTH - 1) / WIDTH;
    // Padding that reaches nowhere: its min above every point, its max below.
    for (auto* field : {&minX, &minY, &minZ}) field->assign(lanes, Splat(std::numeric_limits<float>::infinity()));
    for (auto* field : {&maxX, &maxY, &maxZ}) field->assign(lanes, Splat(-std::numeric_limits<float>::infinity()));
    for (std::size_t i = 0; i < count; ++i) {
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
bool Overlaps(const glm::vec3& feet, float radius, float height, const Box& box) {
    if (feet.y + height <= box.min.y || feet.y >= box.max.y) return false;
    return feet.x > box.min.x - radius && feet.x < box.max.x + radius && feet.z > box.min.z - radius &&
           feet.z < box.max.z + radius;
}

// One axis of the move: stop at the face of the first box the body would enter.
void MoveAxis(glm::vec3& feet, int axis, float amount, float radius, float height, std::span<const Box> boxes) {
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

}  // namespace

namespace {

// Steps no longer than the radius, so a fast body cannot pass through a thin wall. Only a
// box beside the path of the whole move can stop a step of it; the others are passed over
// once, before the steps. The path is widened far past the hair a stop can set the body
// back by, so no box that could matter is left out, and the order is kept.
struct MovePlan {
    int steps = 1;
    glm::vec3 step{0.0f};
    float lowX = 0, highX = 0, lowZ = 0, highZ = 0;
    bool finite = false;  // false: every box is beside the path

    MovePlan(const glm::vec3& position, const glm::vec3& delta, float radius) {
        const float distance = std::sqrt(delta.x * delta.x + delta.z * delta.z);
        const float stepLength = std::max(radius, 0.05f);
        steps = std::clamp(static_cast<int>(std::ceil(distance / stepLength)), 1, 1000);
        step = delta / static_cast<float>(steps);
        constexpr float WIDEN = 0.5f;
        const glm::vec3 end = position + glm::vec3(delta.x, 0.0f, delta.z);
        lowX = std::min(position.x, end.x) - radius - WIDEN;
        highX = std::max(position.x, end.x) + radius + WIDEN;
        lowZ = std::min(position.z, end.z) - radius - WIDEN;
        highZ = std::max(position.z, end.z) + radius + WIDEN;
        finite = std::isfinite(lowX) && std::isfinite(highX) && std::isfinite(lowZ) && std::isfinite(highZ);
    }
};

glm::vec3 Walk(const glm::vec3& position, const MovePlan& plan, float radius, float height, std::span<const Box> near) {
    glm::vec3 feet = position;
    for (int i = 0; i < plan.steps; ++i) {
        MoveAxis(feet, 0, plan.step.x, radius, height, near);
        MoveAxis(feet, 2, plan.step.z, radius, height, near);
    }
    return feet;
}

// Kept from call to call, so that the list allocates only while it grows.
std::vector<Box>& NearBoxes() {
    thread_local std::vector<Box> near;
    near.clear();
    return near;
}

}  // namespace

glm::vec3 SlideMove(const glm::vec3& position, const glm::vec3& delta, float radius, float height,
                    std::span<const Box> boxes) {
    const MovePlan plan(position, delta, radius);
    if (!plan.finite) return Walk(position, plan, radius, height, boxes);
    std::vector<Box>& near = NearBoxes();
    for (const Box& box : boxes) {
        if (position.y + height <= box.min.y || position.y >= box.max.y) continue;  // above or below the body
        if (box.max.x < plan.lowX || box.min.x > plan.highX || box.max.z < plan.lowZ || box.min.z > plan.highZ) continue;
        near.push_back(box);
    }
    return Walk(position, plan, radius, height, near);
}

glm::vec3 SlideMove(const glm::vec3& position, const glm::vec3& delta, float radius, float height,
                    const BoxLanes& lanes, std::span<const Box> boxes) {
    const MovePlan plan(position, delta, radius);
    if (!plan.finite) return Walk(position, plan, radius, height, boxes);
    std::vector<Box>& near = NearBoxes();
    // The same tests as the walk above, four boxes at a time.
    const BoxLanes::Lane top = BoxLanes::Splat(position.y + height), bottom = BoxLanes::Splat(position.y);
    const BoxLanes::Lane lowX = BoxLanes::Splat(plan.lowX), highX = BoxLanes::Splat(plan.highX);
    const BoxLanes::Lane lowZ = BoxLanes::Splat(plan.lowZ), highZ = BoxLanes::Splat(plan.highZ);
    auto beside = [&](std::size_t lane) {
        return ~((top <= lanes.minY[lane]) | (bottom >= lanes.maxY[lane]) | (lanes.maxX[lane] < lowX) |
                 (lanes.minX[lane] > highX) | (lanes.maxZ[lane] < lowZ) | (lanes.minZ[lane] > highZ));
    };
    lanes.AnyWhere(beside, [&](std::size_t i) {
        near.push_back(boxes[i]);
        return false;
    });
    return Walk(position, plan, radius, height, near);
}

}  // namespace platform::shooter
