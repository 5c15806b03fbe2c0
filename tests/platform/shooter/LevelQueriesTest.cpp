// The level's sight, shot, movement and trigger queries test their boxes four
// at a time; these check them against a plain walk over every box, on levels with
// a box count that leaves the last group of four part empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/Transform.h"
#include "platform/shooter/Geometry.h"
#include "platform/shooter/Level.h"
#include "platform/shooter/NpcHealth.h"
#include "ShooterFixture.h"

using platform::shooter::Box;
using platform::shooter::Level;

namespace shooter_tests {
namespace {

class EnterProbe : public engine::Behaviour {
public:
    int entered = 0;
    void OnTriggerEnter(engine::Collider&) override { ++entered; }
};

class LevelQueriesTest : public ShooterTest {
protected:
    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
    glm::vec3 Point() { return {Uniform(-22, 22), Uniform(-0.5f, 3.5f), Uniform(-22, 22)}; }

    /// Crates of many sizes over a yard, a long wall, and one disabled crate that must not count.
    void BuildLevel(int crates) {
        for (int i = 0; i < crates; ++i)
            platform::shooter::BuildObstacle({Uniform(-20, 20), Uniform(0.2f, 1.5f), Uniform(-20, 20)},
                                             {Uniform(0.2f, 4.0f), Uniform(0.4f, 3.0f), Uniform(0.2f, 4.0f)});
        platform::shooter::BuildObstacle({0, 1.5f, 21}, {44, 3, 1});
        platform::shooter::BuildObstacle({3, 1, 3}, {2, 2, 2}).GetComponent<engine::BoxCollider>()->SetEnabled(false);
        RunFrames(1);
    }

    static bool SameBits(const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    struct TriggerZone {
        engine::BoxCollider* collider;
        EnterProbe* probe;
    };
    /// Nine trigger boxes within `spread` of the middle, each side between `smallest` and `largest`, with a probe each.
    std::vector<TriggerZone> BuildTriggers(float spread, float smallest, float largest) {
        std::vector<TriggerZone> zones;
        for (int i = 0; i < 9; ++i) {
            engine::GameObject& zone = platform::shooter::BuildObstacle(
                {Uniform(-spread, spread), Uniform(0.0f, 2.0f), Uniform(-spread, spread)},
                {Uniform(smallest, largest), Uniform(0.5f, 2.0f), Uniform(smallest, largest)});
            zones.push_back({zone.GetComponent<engine::BoxCollider>(), &zone.AddComponent<EnterProbe>()});
            zones.back().collider->isTrigger = true;
        }
        return zones;
    }
    /// The overlap a body's bounds and a trigger's box are entered by, written out.
    static bool Overlapping(const Box& a, const Box& b) {
        return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y &&
               a.min.z <= b.max.z && a.max.z >= b.min.z;
    }
    static std::vector<int> Entries(const std::vector<TriggerZone>& zones) {
        std::vector<int> entered;
        for (const TriggerZone& zone : zones) entered.push_back(zone.probe->entered);
        return entered;
    }

    std::mt19937 random{20261224};
};

TEST_F(LevelQueriesTest, SightShotsAndMovesAnswerAsAWalkOverEveryObstacleWould) {
    BuildLevel(22);
    const std::vector<Box> boxes = Level::Obstacles();
    ASSERT_EQ(boxes.size(), 23u) << "the disabled crate is no obstacle";
    const float inf = std::numeric_limits<float>::infinity();
    int blocked = 0;
    for (int i = 0; i < 3000; ++i) {
        const glm::vec3 from = Point();
        // Some segments end inside a box or on a face, some are very short, some upright.
        glm::vec3 to = Point();
        if (i % 7 == 0) to = boxes[static_cast<std::size_t>(i) % boxes.size()].Center();
        if (i % 11 == 0) to = boxes[static_cast<std::size_t>(i) % boxes.size()].max;
        if (i % 13 == 0) to = from + glm::vec3(0.0f, 2.0f, 0.0f);
        const bool expected = std::none_of(boxes.begin(), boxes.end(), [&](const Box& box) {
            return platform::shooter::SegmentHitsBox(from, to, box);
        });
        ASSERT_EQ(Level::LineOfSight(from, to), expected) << "segment " << i;
        blocked += !expected;
    }
    EXPECT_GT(blocked, 300) << "the level blocks a fair share of the segments";

    // A shot: the first box along the ray within its range; of two at one distance, the first built.
    for (int i = 0; i < 3000; ++i) {
        const glm::vec3 origin = Point();
        const glm::vec3 direction = i % 9 == 0 ? glm::vec3(0.0f, 0.0f, 1.0f) : Point() - origin;
        const float range = i % 17 == 0 ? inf : i % 5 == 0 ? 1e30f : Uniform(1.0f, 40.0f);
        const float length = glm::length(direction);
        if (length < 1e-6f) continue;
        std::optional<float> expected;
        for (const Box& box : boxes)
            if (auto distance = platform::shooter::RayBox(origin, direction / length, box, range))
                if (!expected || *distance < *expected) expected = distance;
        const auto hit = Level::Raycast(origin, direction, range);
        ASSERT_EQ(hit.has_value(), expected.has_value()) << "ray " << i;
        if (hit) {
            ASSERT_EQ(std::memcmp(&hit->distance, &*expected, sizeof(float)), 0) << "ray " << i;
        }
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    platform::shooter::NearBoxes near;
    for (int i = 0; i < 3000; ++i) {
        const glm::vec3 position(Uniform(-21, 21), 0.0f, Uniform(-21, 21));
        glm::vec3 delta(Uniform(-3, 3), 0.0f, Uniform(-3, 3));
        if (i % 50 == 0) delta *= 30.0f;
        if (i == 1) delta.x = inf;
        if (i == 2) delta.z = nan;
        if (i == 3) delta = glm::vec3(-inf, 0.0f, 0.5f);
        const glm::vec3 expected = platform::shooter::SlideMove(position, delta, 0.4f, 1.8f, boxes);
        const glm::vec3 moved = Level::Move(position, delta, 0.4f, 1.8f, near);
        ASSERT_TRUE(SameBits(moved, expected)) << "move " << i;
    }
}

// A body walking a little each frame keeps the obstacles near it and reuses them; a crate that
// moves into its way, a step up or a leap across the yard must each be seen as a walk over every
// obstacle sees it. A kept line of sight is reused only for the same points among the same crates.
TEST_F(LevelQueriesTest, KeptNearBoxesAndKeptSightAnswerAsAFreshWalkWould) {
    BuildLevel(22);
    engine::GameObject& mover = platform::shooter::BuildObstacle({0, 1, 0}, {1.5f, 2, 1.5f});
    RunFrames(1);
    platform::shooter::NearBoxes near;
    platform::shooter::KeptSight sight;
    glm::vec3 feet(-15.0f, 0.0f, -15.0f);
    glm::vec3 heading(0.6f, 0.0f, 0.8f);
    const glm::vec3 watcher(3.0f, 1.6f, -20.0f);
    int stopped = 0;
    for (int i = 0; i < 4000; ++i) {
        if (i % 50 == 25) {
            // The moving crate lands just ahead of the walker, within the boxes it keeps: they are
            // of the obstacles before the move and must not serve the next step.
            const glm::vec3 ahead = feet + heading * 1.4f;
            mover.transform().SetPosition({ahead.x, feet.y + 1.0f, ahead.z});
            RunFrames(1);
        }
        if (i % 97 == 0) heading = glm::normalize(glm::vec3(Uniform(-1, 1), 0.0f, Uniform(-1, 1)) + glm::vec3(1e-3f, 0, 0));
        if (i % 613 == 0) feet = glm::vec3(Uniform(-20, 20), 0.0f, Uniform(-20, 20));  // a leap
        if (i % 401 == 0) feet.y = i % 802 == 0 ? 0.0f : 2.5f;  // up on the crates and down again
        const glm::vec3 delta = heading * Uniform(0.02f, 0.35f);
        const std::vector<Box> boxes = Level::Obstacles();
        const glm::vec3 expected = platform::shooter::SlideMove(feet, delta, 0.4f, 1.8f, boxes);
        const glm::vec3 moved = Level::Move(feet, delta, 0.4f, 1.8f, near);
        ASSERT_TRUE(SameBits(moved, expected)) << "step " << i;
        stopped += !SameBits(moved, feet + delta);
        feet = moved;

        // The watcher looks at the walker's head twice, as an enemy and the player standing still would.
        const glm::vec3 head = feet + glm::vec3(0.0f, 1.6f, 0.0f);
        const bool clear = std::none_of(boxes.begin(), boxes.end(), [&](const Box& box) {
            return platform::shooter::SegmentHitsBox(watcher, head, box);
        });
        ASSERT_EQ(Level::LineOfSight(watcher, head, sight), clear) << "look " << i;
        ASSERT_EQ(Level::LineOfSight(watcher, head, sight), clear) << "look again " << i;
    }
    EXPECT_GT(stopped, 200) << "the walk met crates often enough to tell";
    // The crate moving onto a kept sight line above the yard: the same points, other obstacles.
    const glm::vec3 high(3.0f, 5.0f, -20.0f);
    const glm::vec3 across(3.0f, 5.0f, 0.0f);
    EXPECT_TRUE(Level::LineOfSight(high, across, sight)) << "nothing stands that high";
    mover.transform().SetPosition({3.0f, 5.0f, -10.0f});
    RunFrames(1);
    EXPECT_FALSE(Level::LineOfSight(high, across, sight)) << "the crate now stands between them";
}

TEST_F(LevelQueriesTest, ABodyEntersExactlyTheTriggersItsBoundsOverlap) {
    BuildLevel(3);
    const std::vector<TriggerZone> zones = BuildTriggers(6.0f, 0.5f, 5.0f);
    auto& body = *Npc({0, 0, 0}).GetComponent<platform::shooter::NpcHealth>();
    RunFrames(1);
    int total = 0;
    for (int i = 0; i < 400; ++i) {
        body.transform().SetPosition({Uniform(-9, 9), Uniform(-1, 2), Uniform(-9, 9)});
        const std::vector<int> before = Entries(zones);
        std::vector<engine::Ref<engine::Collider>> touching;
        Level::TouchTriggers(body, touching);
        for (std::size_t t = 0; t < zones.size(); ++t) {
            const bool overlaps = Overlapping(body.Bounds(), Level::WorldBounds(*zones[t].collider));
            ASSERT_EQ(zones[t].probe->entered - before[t], overlaps ? 1 : 0) << "position " << i << ", trigger " << t;
            total += overlaps;
        }
        // Standing still, nothing is entered again.
        Level::TouchTriggers(body, touching);
        for (std::size_t t = 0; t < zones.size(); ++t)
            ASSERT_LE(zones[t].probe->entered - before[t], 1) << "position " << i << ", trigger " << t;
    }
    EXPECT_GT(total, 100) << "the body stood in triggers often enough to tell";
}

// A body walking with what it touches kept from step to step enters each trigger once as its bounds
// reach it, again after it left, and one moved onto its way as well.
TEST_F(LevelQueriesTest, AWalkingBodyEntersEachTriggerAsItsBoundsReachIt) {
    BuildLevel(3);
    const std::vector<TriggerZone> zones = BuildTriggers(8.0f, 0.3f, 2.0f);
    auto& body = *Npc({0, 0, 0}).GetComponent<platform::shooter::NpcHealth>();
    RunFrames(1);
    std::vector<engine::Ref<engine::Collider>> kept;
    std::vector<bool> inside(zones.size(), false);
    glm::vec3 at(0.0f);
    float heading = 0.0f;
    int entries = 0;
    for (int i = 0; i < 3000; ++i) {
        if (i % 60 == 59) {
            // A trigger moved to just ahead of the body.
            const glm::vec3 ahead = at + glm::vec3(std::sin(heading), 0.0f, std::cos(heading)) * 1.6f;
            zones[static_cast<std::size_t>(i) % zones.size()].collider->transform().SetPosition(ahead);
            RunFrames(1);  // the level's boxes of the new frame
        }
        heading += Uniform(-0.3f, 0.3f);
        at += glm::vec3(std::sin(heading), 0.0f, std::cos(heading)) * Uniform(0.02f, 0.25f);
        at.y = i % 200 < 100 ? 0.0f : 0.6f;
        if (std::abs(at.x) > 9.0f || std::abs(at.z) > 9.0f) {
            at = glm::vec3(0.0f);
            heading += 3.0f;
        }
        body.transform().SetPosition(at);
        const std::vector<int> before = Entries(zones);
        Level::TouchTriggers(body, kept);
        for (std::size_t t = 0; t < zones.size(); ++t) {
            const bool overlaps = Overlapping(body.Bounds(), Level::WorldBounds(*zones[t].collider));
            ASSERT_EQ(zones[t].probe->entered - before[t], overlaps && !inside[t] ? 1 : 0) << "step " << i << ", trigger " << t;
            entries += overlaps && !inside[t];
            inside[t] = overlaps;
        }
    }
    EXPECT_GT(entries, 60) << "the walk reached triggers often enough to tell";
}

}  // namespace
}  // namespace shooter_tests
