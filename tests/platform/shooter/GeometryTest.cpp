// The kit's geometry and the checks on loaded settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

TEST(ShooterSettingsTest, TheDefaultsPlayAndBrokenSettingsAreNamed) {
    EXPECT_EQ(platform::shooter::ShooterSettings{}.Problems(), std::vector<std::string>{});

    struct Case {
        const char* expected;
        void (*breakIt)(platform::shooter::ShooterSettings&);
    };
    const std::vector<Case> cases = {
        {"weapon 6 must be the thrown grenade", [](auto& s) { s.weapons.resize(6); }},
        {"weapon 6 must be the thrown grenade", [](auto& s) { s.weapons[6].thrown = false; }},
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

}  // namespace
