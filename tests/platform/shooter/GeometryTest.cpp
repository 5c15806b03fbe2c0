// The kit's geometry and the checks on loaded settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>
#include <optional>

#include <glm/geometric.hpp>

#include "platform/shooter/Geometry.h"
#include "platform/shooter/ShooterSettings.h"

using platform::shooter::Box;

namespace {

TEST(GeometryTest, RaysAndSegmentsAgainstABox) {
    const Box box = Box::FromCenterSize(glm::vec3(0, 1, 5), glm::vec3(2, 2, 2));
    struct Case {
        const char* what;
        glm::vec3 origin;
        glm::vec3 direction;
        float maxDistance;
        std::optional<float> distance;
    };
    const float inf = 100.0f;
    const std::vector<Case> cases = {
        {"straight at the near face", {0, 1, 0}, {0, 0, 1}, inf, 4.0f},
        {"short of it", {0, 1, 0}, {0, 0, 1}, 3.9f, std::nullopt},
        {"away from it", {0, 1, 0}, {0, 0, -1}, inf, std::nullopt},
        {"parallel, beside it", {1.5f, 1, 0}, {0, 0, 1}, inf, std::nullopt},
        {"parallel, along a face", {1.0f, 1, 0}, {0, 0, 1}, inf, 4.0f},
        {"over it", {0, 2.5f, 0}, {0, 0, 1}, inf, std::nullopt},
        {"from inside", {0, 1, 5}, {1, 0, 0}, inf, 0.0f},
        {"at a slant", {-4, 1, 1}, glm::normalize(glm::vec3(1, 0, 1)), inf, 3.0f * std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        const auto distance = platform::shooter::RayBox(c.origin, c.direction, box, c.maxDistance);
        ASSERT_EQ(distance.has_value(), c.distance.has_value()) << c.what;
        if (distance) {
            EXPECT_NEAR(*distance, *c.distance, 1e-4f) << c.what;
        }
    }
    EXPECT_TRUE(platform::shooter::SegmentHitsBox({0, 1, 0}, {0, 1, 10}, box));
    EXPECT_FALSE(platform::shooter::SegmentHitsBox({0, 1, 0}, {0, 1, 3.9f}, box));
    EXPECT_FALSE(platform::shooter::SegmentHitsBox({0, 1, 0}, {0, 3, 10}, Box::FromCenterSize({0, 1, 5}, {2, 0.5f, 2})));
}

TEST(GeometryTest, ABodySlidesAlongABoxAndCannotPassThroughIt) {
    const std::vector<Box> boxes = {Box::FromCenterSize(glm::vec3(0, 1, 5), glm::vec3(20, 2, 0.2f))};
    const float radius = 0.5f;
    // Straight into a thin wall in one large step: stopped at the face.
    glm::vec3 at = platform::shooter::SlideMove({0, 0, 0}, {0, 0, 20}, radius, 1.8f, boxes);
    EXPECT_NEAR(at.z, 4.9f - radius, 1e-3f);
    // At a slant it slides along the face.
    at = platform::shooter::SlideMove({0, 0, 4}, {3, 0, 3}, radius, 1.8f, boxes);
    EXPECT_NEAR(at.z, 4.9f - radius, 1e-3f);
    EXPECT_NEAR(at.x, 3.0f, 1e-3f);
    // A box above the head is walked under.
    const std::vector<Box> high = {Box::FromCenterSize(glm::vec3(0, 3, 5), glm::vec3(4, 1, 1))};
    at = platform::shooter::SlideMove({0, 0, 0}, {0, 0, 10}, radius, 1.8f, high);
    EXPECT_NEAR(at.z, 10.0f, 1e-4f);
    // A body that starts inside a box walks out.
    at = platform::shooter::SlideMove({0, 0, 5}, {0, 0, -3}, radius, 1.8f, boxes);
    EXPECT_NEAR(at.z, 2.0f, 1e-4f);
}

// A move among many boxes ends exactly where stepping against every box of
// the level ends, however many boxes lie away from its path: a move passes
// over far boxes once, and must not pass over one that stops it.
TEST(GeometryTest, AMoveAmongManyBoxesEndsWhereSteppingAgainstEachBoxEnds) {
    auto overlaps = [](const glm::vec3& feet, float radius, float height, const Box& box) {
        if (feet.y + height <= box.min.y || feet.y >= box.max.y) return false;
        return feet.x > box.min.x - radius && feet.x < box.max.x + radius && feet.z > box.min.z - radius &&
               feet.z < box.max.z + radius;
    };
    auto stepAgainstAll = [&](glm::vec3 feet, const glm::vec3& delta, float radius, float height,
                              const std::vector<Box>& boxes) {
        const float distance = std::sqrt(delta.x * delta.x + delta.z * delta.z);
        const int steps = std::clamp(static_cast<int>(std::ceil(distance / std::max(radius, 0.05f))), 1, 1000);
        const glm::vec3 step = delta / static_cast<float>(steps);
        for (int i = 0; i < steps; ++i)
            for (int axis : {0, 2}) {
                const float amount = step[axis];
                if (amount == 0.0f) continue;
                glm::vec3 next = feet;
                next[axis] += amount;
                for (const Box& box : boxes)
                    if (overlaps(next, radius, height, box) && !overlaps(feet, radius, height, box))
                        next[axis] = amount > 0 ? box.min[axis] - radius - 1e-4f : box.max[axis] + radius + 1e-4f;
                feet = next;
            }
        return feet;
    };
    // A yard of crates on a grid, some low enough to be stepped under, and thin walls.
    std::vector<Box> boxes;
    for (int x = -5; x <= 5; ++x)
        for (int z = -5; z <= 5; ++z)
            boxes.push_back(Box::FromCenterSize(glm::vec3(x * 4.0f, (x + z) % 4 == 0 ? 3.0f : 0.6f, z * 4.0f),
                                                glm::vec3(2.4f, 1.2f, 0.3f + 0.2f * static_cast<float>((x * z) & 3))));
    boxes.push_back(Box::FromCenterSize(glm::vec3(0, 1.5f, 22), glm::vec3(44, 3, 1)));
    struct Case {
        glm::vec3 from;
        glm::vec3 delta;
        float radius;
    };
    const Case cases[] = {
        {{1.9f, 0, 1.9f}, {0.05f, 0, 0.05f}, 0.3f},   // a frame's walk beside a crate
        {{0, 0, -1}, {0.3f, 0, 3.0f}, 0.3f},           // into a crate's face, sliding along it
        {{2.55f, 0, -1}, {0, 0, 2}, 0.3f},             // a crate's corner just inside the body's reach
        {{-18, 0, -18}, {36, 0, 35}, 0.4f},            // across the whole yard in one call
        {{2, 0, 18}, {-0.1f, 0, 9}, 0.5f},             // into the wall
        {{0, 0, 0.1f}, {0, 0, -0.5f}, 0.3f},           // out of a crate it stands in
        {{6, 2.5f, 6}, {0, 0, 8}, 0.3f},               // a body up high passes over the low crates
    };
    for (const Case& c : cases) {
        const glm::vec3 expected = stepAgainstAll(c.from, c.delta, c.radius, 1.8f, boxes);
        const glm::vec3 moved = platform::shooter::SlideMove(c.from, c.delta, c.radius, 1.8f, boxes);
        EXPECT_EQ(moved.x, expected.x) << c.from.x << "," << c.from.z;
        EXPECT_EQ(moved.z, expected.z) << c.from.x << "," << c.from.z;
    }
}

// The ground distance is the C library's hypot, bit for bit, non-finite values included.
TEST(GeometryTest, GroundDistanceIsHypot) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const glm::vec3 points[] = {{0, 0, 0}, {3, 7, 4}, {-1e-3f, 0, 2e-4f}, {1e30f, 0, -1e30f}, {12.345f, 1, -67.89f},
                                {inf, 0, 1}, {1, 0, -inf}, {nan, 0, 1}, {inf, 0, nan}};
    for (const glm::vec3& a : points)
        for (const glm::vec3& b : points) {
            const float expected = std::hypot(b.x - a.x, b.z - a.z);
            const float got = platform::shooter::GroundDistance(a, b);
            if (std::isnan(expected)) EXPECT_TRUE(std::isnan(got));
            else EXPECT_EQ(got, expected) << a.x << "," << a.z << " to " << b.x << "," << b.z;
        }
}

TEST(ShooterSettingsTest, TheDefaultsPlayAndBrokenSettingsAreNamed) {
    EXPECT_EQ(platform::shooter::ShooterSettings{}.Problems(), std::vector<std::string>{});

    struct Case {
        const char* expected;
        void (*breakIt)(platform::shooter::ShooterSettings&);
    };
    const std::vector<Case> cases = {
        {"the weapon order must hold one thrown weapon (the grenade)", [](auto& s) { s.weapons.resize(6); }},
        {"the weapon order must hold one thrown weapon (the grenade)",
         [](auto& s) { s.weapons[0].kind = platform::shooter::WeaponKind::Thrown; }},
        {"weapon 2 (AssaultRifle): the name is taken by an earlier weapon", [](auto& s) { s.weapons[2].name = "AssaultRifle"; }},
        {"weapon 0 (Pistol) burstLength must be at least 1", [](auto& s) {
             s.weapons[0].kind = platform::shooter::WeaponKind::Burst;
             s.weapons[0].burstLength = 0;
         }},
        {"weapon 1 (AssaultRifle) clipSize must be at least 1", [](auto& s) { s.weapons[1].clipSize = 0; }},
        {"player maximumHitPoints must be a positive number", [](auto& s) { s.player.maximumHitPoints = NAN; }},
        {"npc accuracy must be from 0 to 1", [](auto& s) { s.npc.accuracy = 1.5f; }},
        {"startWeapon must be a slot of the weapon order", [](auto& s) { s.startWeapon = 7; }},
        {"bodyStayTime must not be negative", [](auto& s) { s.bodyStayTime = -1.0f; }},
    };
    for (const Case& c : cases) {
        platform::shooter::ShooterSettings settings;
        c.breakIt(settings);
        const auto problems = settings.Problems();
        EXPECT_NE(std::find(problems.begin(), problems.end(), c.expected), problems.end()) << c.expected;
    }
}

// The range checks that skip the square root answer as the root's comparison does: on both sides
// of the bound, a hair from it, exactly on it, and with values that are not finite.
TEST(GeometryTest, RangeChecksAnswerAsTheRootWould) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float ranges[] = {25.0f, 0.3f, 1e-20f, 3e17f, 5e37f, 0.0f, -4.0f, inf, nan};
    // Shares of the range the points lie at, from well inside over the edges of the skipped band to well outside.
    const float shares[] = {0.0f, 0.5f, 0.9899f, 0.99f, 0.9901f, 0.999999f, 1.0f, 1.000001f, 1.0099f, 1.01f, 1.0101f, 3.0f};
    int checked = 0;
    for (float range : ranges)
        for (float share : shares)
            for (int angle = 0; angle < 8; ++angle) {
                const float turn = 0.7853982f * static_cast<float>(angle);
                const glm::vec3 a(0.25f, 1.0f, -3.0f);
                const glm::vec3 offset(range * share * std::cos(turn), 0.6f * static_cast<float>(angle % 3), range * share * std::sin(turn));
                const glm::vec3 b = a + offset;
                EXPECT_EQ(platform::shooter::GroundWithin(a, b, range), platform::shooter::GroundDistance(a, b) <= range)
                    << "range " << range << ", share " << share << ", angle " << angle;
                EXPECT_EQ(platform::shooter::LongerThan(offset, range), glm::length(offset) > range)
                    << "range " << range << ", share " << share << ", angle " << angle;
                ++checked;
            }
    const glm::vec3 odd[] = {{inf, 0, 0}, {0, 0, -inf}, {nan, 0, 1}, {1e30f, 0, 1e30f}, {0, inf, 0}};
    for (const glm::vec3& far : odd)
        for (float range : ranges) {
            EXPECT_EQ(platform::shooter::GroundWithin(glm::vec3(0.0f), far, range),
                      platform::shooter::GroundDistance(glm::vec3(0.0f), far) <= range);
            EXPECT_EQ(platform::shooter::LongerThan(far, range), glm::length(far) > range);
        }
    // Many points a few ulps around the bound, where only the root can tell.
    int disagreeing = 0;
    for (int i = 0; i < 20000; ++i) {
        const float range = 0.1f + 0.0137f * static_cast<float>(i);
        float reach = range;
        for (int step = i % 7; step > 0; --step) reach = std::nextafter(reach, i % 2 ? inf : 0.0f);
        const glm::vec3 offset(reach * 0.6f, 0.0f, reach * 0.8f);
        disagreeing += platform::shooter::GroundWithin(glm::vec3(0.0f), offset, range) !=
                       (platform::shooter::GroundDistance(glm::vec3(0.0f), offset) <= range);
        disagreeing += platform::shooter::LongerThan(offset, range) != (glm::length(offset) > range);
    }
    EXPECT_EQ(disagreeing, 0);
    EXPECT_GT(checked, 800);
}

}  // namespace
