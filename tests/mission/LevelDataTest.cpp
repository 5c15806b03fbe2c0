// Placing the player: which start points a mission counter draws from, the
// point's position and facing taken over before the player wakes, scene data
// with too few points, and the mission scene's own twelve.
#include <gtest/gtest.h>

#include <set>

#include <glm/gtc/quaternion.hpp>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "mission/GamePlayController.h"
#include "mission/Instance.h"
#include "mission/LevelData.h"
#include "platform/shooter/PlayerController.h"
#include "support/GameFixture.h"

using engine::PlayerPrefs;
using mission::GamePlayController;
using mission::Instance;
using mission::LevelData;

namespace {

// Checks where a level puts its player, first on small made-up levels and then on the real mission
// scene. For the made-up ones, a stored mission counter is set, a level is built many times over,
// and the player's final position is turned back into the index of a start point. The set of
// indices seen is then compared with the range expected for that counter. The scene test instead
// compares positions directly and measures the layout around each point.
class StartPoints : public testing_support::EngineTest {
protected:
    /// A level data with `points` start points (point i at x = 10 i) and an inactive player;
    /// returns the index of the point the player was put at, -1 when none.
    int PlaceOnce(int points) {
        LevelData* data = nullptr;
        engine::GameObject* player = nullptr;
        Build([&] {
            player = &Make("Player");
            // Nothing in this helper switches the player on again, so the activeSelf check below
            // shows that the placing did it.
            player->SetActive(false);
            auto& object = Make("LevelData");
            data = &object.AddComponent<LevelData>();
            data->Player = player;
            for (int i = 0; i < points; ++i) {
                auto& point = Make("StartPoint" + std::to_string(i), &object);
                // Position and yaw both encode i, so point 3 is at x = 30 with a yaw of 21
                // degrees. The z of 5 marks a placed player: one left at the origin would
                // otherwise pass for point 0.
                point.transform().SetPosition({10.0f * static_cast<float>(i), 0, 5});
                point.transform().SetEulerAngles({0, 7.0f * static_cast<float>(i), 0});
                data->StartPoint.emplace_back(&point.transform());
            }
        });
        EXPECT_TRUE(player->activeSelf()) << "placed, then switched on";
        const glm::vec3 at = player->transform().position();
        // Adding 0.5 before the cast rounds to the nearest index, so an x of 29.999 still gives 3
        // and not 2.
        const int index = static_cast<int>(at.x / 10.0f + 0.5f);
        if (index < 0 || index >= points || at.z != 5.0f) return -1;
        // glm takes this angle from an arcsine, so it stays within 90 degrees either way. Twelve
        // points reach 77 degrees; a fourteenth would need 91 and could not be read back.
        EXPECT_NEAR(glm::degrees(glm::eulerAngles(player->transform().rotation())).y, 7.0f * static_cast<float>(index), 0.01f);
        return index;
    }
    // The result is exact in both directions: a misplaced player adds -1 to the set, and a point
    // never drawn is absent. With 200 even draws from twelve points, the chance of missing one is
    // below one in a million.
    std::set<int> Draws(int counter, int points, int times = 200) {
        PlayerPrefs::SetInt("_Mission", counter);
        std::set<int> drawn;
        for (int i = 0; i < times; ++i) drawn.insert(PlaceOnce(points));
        return drawn;
    }
    static std::set<int> Range(int k) {
        std::set<int> all;
        for (int i = 0; i < k; ++i) all.insert(i);
        return all;
    }
};

TEST_F(StartPoints, TheMissionCounterDecidesHowManyOfThePointsAreDrawnFrom) {
    struct Case {
        int counter;
        int usable;
    };
    // The counters sit on both sides of each step, 9 and 10, then 19 and 20, and 400 shows that
    // the number stops growing at 12. All twelve points exist every time, so drawing one too many
    // would show up as an extra index.
    for (const Case& c : {Case{1, 3}, Case{9, 3}, Case{10, 7}, Case{19, 7}, Case{20, 12}, Case{400, 12}}) {
        SCOPED_TRACE(c.counter);
        EXPECT_EQ(LevelData::UsableStartPoints(c.counter), c.usable);
        EXPECT_EQ(Draws(c.counter, 12), Range(c.usable));
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(StartPoints, TooFewPointsAreReportedAsTheSceneIsBuiltAndOnlyThoseThereAreDrawn) {
    PlayerPrefs::SetInt("_Mission", 25);
    // A counter of 25 allows twelve points but five exist, so the indices must stay within 0 to 4.
    EXPECT_EQ(Draws(25, 5, 100), Range(5));
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors().front().find("5 of 5 start points"), std::string::npos) << Errors().front();
    // With no points, index >= points holds for any index from 0 up, so the helper returns -1
    // before its facing check; its activeSelf check has already run.
    EXPECT_EQ(PlaceOnce(0), -1) << "no point at all: the player still starts";
}

class MissionStart : public testing_support::GameTest {
protected:
    // The test loads the mission scene itself, after storing the preference it needs.
    bool StartAtSplash() const override { return false; }
};

TEST_F(MissionStart, TheMissionScenePlacesThePlayerAtOneOfItsFirstThreePoints) {
    PlayerPrefs::SetInt("Tutorial", 0);
    engine().LoadFirstScene(content::MISSION_SCENE);
    RunFrames(2);
    auto* data = engine::FindObjectOfType<LevelData>();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->StartPoint.size(), 12u);
    auto* player = engine::FindObjectOfType<platform::shooter::PlayerController>();
    ASSERT_NE(player, nullptr);
    bool atOne = false;
    // The comparison is exact, so the player must still stand precisely on the point after the two
    // frames.
    for (int i = 0; i < 3; ++i) atOne = atOne || player->transform().position() == data->StartPoint[static_cast<std::size_t>(i)]->position();
    EXPECT_TRUE(atOne);
    EXPECT_TRUE(Errors().empty());

    // Every point is a fair start: inside the walls, clear of cover, well away
    // from every spawn point of the three spawners, and facing the fight.
    auto* controller = GamePlayController::SharedInstance();
    ASSERT_NE(controller, nullptr);
    std::vector<glm::vec3> spawns;
    for (const auto& spawner : {controller->smallSpawner, controller->mediumSpawner, controller->largeSpawner})
        for (const auto& point : spawner->GetComponent<Instance>()->enemiesLocation) spawns.push_back(point->transform().position());
    // Without this, an empty list would let the distance loop below pass without checking
    // anything.
    ASSERT_FALSE(spawns.empty());
    for (std::size_t i = 0; i < data->StartPoint.size(); ++i) {
        SCOPED_TRACE("start point " + std::to_string(i));
        const glm::vec3 at = data->StartPoint[i]->position();
        EXPECT_LT(std::abs(at.x), 29.0f);
        EXPECT_LT(std::abs(at.z), 29.0f);
        for (int crate = 1; crate <= 6; ++crate) {
            auto* object = engine::GameObject::Find("Environment/Crate" + std::to_string(crate));
            ASSERT_NE(object, nullptr);
            EXPECT_GT(glm::length(object->transform().position() - at), 4.0f);
        }
        for (const glm::vec3& spawn : spawns) EXPECT_GE(glm::length(spawn - at), 15.0f);
        // For a unit vector, a z above 0.5 means facing less than 60 degrees away from the +z
        // axis.
        EXPECT_GT(data->StartPoint[i]->forward().z, 0.5f) << "facing north, where the enemies are";
    }
}

}  // namespace
