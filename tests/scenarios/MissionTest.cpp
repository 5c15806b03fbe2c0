// One mission through the real scenes: the controller's choices from the
// mission counter, kills, the win and the loss, the hand-over to the result
// screens, and whole fights between the autopilot and the enemies.
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Transform.h"
#include "mission/GamePlayController.h"
#include "mission/Instance.h"
#include "platform/shooter/Autopilot.h"
#include "platform/shooter/NpcHealth.h"
#include "platform/shooter/PlayerController.h"
#include "platform/shooter/PlayerWeapons.h"
#include "shell/UIManager.h"
#include "support/GameFixture.h"

using engine::PlayerPrefs;
using shell::UIManager;
using mission::GamePlayController;
using mission::Instance;

namespace {

// The mission is played in the real scenes and judged by what a player would see. StartMission
// stores the counter and the tutorial flag, loads the menu scene for its UIManager, goes on to the
// mission scene and leaves both controllers in ui and controller. The tests then either report
// kills and wins to the controller directly or let frames run with an autopilot or an idle player.
// Results are read from the HUD texts, the stored preferences, the log and the result menus. Tests
// that play several missions call TearDown and SetUp between them, so StartMission must run again
// before either pointer is used.
class Mission : public testing_support::GameTest {
protected:
    // StartMission loads the menu as the first scene itself, so the fixture must not open the
    // splash before it.
    bool StartAtSplash() const override { return false; }

    /// The menu scene (for the kept menu controller), then the mission at counter m.
    void StartMission(int missionCounter, bool tutorial = false) {
        // Both values are stored before any scene loads, because the mission's title, spawner and
        // total follow from them at its start.
        PlayerPrefs::SetInt("_Mission", missionCounter);
        PlayerPrefs::SetInt("Tutorial", tutorial ? 1 : 0);
        engine().LoadFirstScene(content::MENU_SCENE);
        ui = UIManager::SharedInstance();
        ASSERT_NE(ui, nullptr);
        ui->LoadSceneAsync(content::MISSION_SCENE, nullptr);
        ASSERT_TRUE(RunUntilScene(content::MISSION_SCENE, 1.0));
        RunFrames(1);
        controller = GamePlayController::SharedInstance();
        ASSERT_NE(controller, nullptr);
    }
    // A missing object gives a marker with its path instead of a crash, so the failed comparison
    // names what was not found. An object that is found must carry a Text component, as that
    // pointer is not checked.
    std::string Text(const char* path) {
        auto* object = engine::GameObject::Find(path);
        return object ? object->GetComponent<engine::Text>()->text : "<missing " + std::string(path) + ">";
    }
    // False covers an absent object as well as one switched off, so a misspelt name would satisfy
    // an EXPECT_FALSE.
    bool Active(const char* name) {
        auto* object = engine::GameObject::Find(name);
        return object != nullptr;  // Find sees active objects only
    }
    // Counts only those whose health says alive, so a body still in the scene does not add to the
    // number.
    int LivingEnemies() {
        int living = 0;
        for (auto* npc : engine::FindObjectsOfType<platform::shooter::NpcHealth>()) living += npc->IsAlive() ? 1 : 0;
        return living;
    }

    // Neither pointer is owned here. Both are null until StartMission fills them, and a TearDown
    // in the middle of a test leaves them stale.
    UIManager* ui = nullptr;
    GamePlayController* controller = nullptr;
};

TEST_F(Mission, TheTutorialPlacesNobodyAndCountsToZero) {
    StartMission(1, true);
    EXPECT_TRUE(controller->isTutorial);
    EXPECT_EQ(Text("MissionHUD/LevelText"), "Tutorial");
    EXPECT_EQ(controller->totalEnemies, 0);
    EXPECT_EQ(Text("MissionHUD/EnemyCountText"), "0 / 0");
    EXPECT_TRUE(Active("SmallSpawner"));
    EXPECT_EQ(LivingEnemies(), 0);
    // A real mission switches this same point off before it places enemies, so finding it active
    // shows that no placing took place.
    EXPECT_TRUE(Active("SmallSpawner/SpawnPoint1")) << "spawn points are left as they are";
    auto* canvas = engine::GameObject::Find("UI-Canvas")->GetComponent<engine::Canvas>();
    ASSERT_NE(engine::Camera::main(), nullptr);
    EXPECT_EQ(canvas->worldCamera.get(), engine::Camera::main()) << "the world canvas draws with the player's camera";
}

TEST_F(Mission, TheCounterChoosesTheTitleTheSpawnerAndTheTotal) {
    struct Case {
        int counter;
        const char* spawner;
        // Both bounds are inclusive; equal bounds mean the total is fixed.
        int minTotal, maxTotal;
    };
    // Counters 9 and 10 stand on either side of the change from the small to the medium spawner,
    // and 19 and 20 on either side of the change to the large one.
    for (const Case& c : {Case{3, "SmallSpawner", 5, 5}, Case{9, "SmallSpawner", 5, 6},
                          Case{10, "MediumSpawner", 5, 7}, Case{19, "MediumSpawner", 6, 10},
                          Case{20, "LargeSpawner", 6, 10}}) {
        // GoogleTest has already called SetUp once before the body, so each round first closes the
        // running engine and then opens a fresh one. The last SetUp is matched by GoogleTest's own
        // TearDown.
        TearDown();
        SetUp();
        StartMission(c.counter);
        SCOPED_TRACE(c.counter);
        // The title runs one behind the counter: counter 3 reads "Mission : 2".
        EXPECT_EQ(Text("MissionHUD/LevelText"), "Mission : " + std::to_string(c.counter - 1));
        EXPECT_TRUE(Active(c.spawner));
        EXPECT_EQ(controller->spawner.get(), engine::GameObject::Find(c.spawner)->GetComponent<Instance>());
        for (const char* other : {"SmallSpawner", "MediumSpawner", "LargeSpawner"}) {
            if (std::string(other) != c.spawner) {
                EXPECT_FALSE(Active(other)) << other;
            }
        }
        EXPECT_GE(controller->totalEnemies, c.minTotal);
        EXPECT_LE(controller->totalEnemies, c.maxTotal);
        // Everyone is placed by the time StartMission returns, so the total can be reached by
        // killing those already there.
        EXPECT_EQ(LivingEnemies(), controller->totalEnemies);
        EXPECT_FALSE(Active("SmallSpawner/SpawnPoint1")) << "points are switched off before placing";
    }
}

// Each row maps a counter to the lowest and highest total that can be drawn. Both ends must really
// turn up, so a range that is too narrow fails just like one that is too wide.
TEST(KillTarget, DrawsStayInTheTableAndClampedEndsCarryTheirShare) {
    const std::map<int, std::pair<int, int>> table{{1, {5, 5}},   {6, {5, 5}},   {7, {5, 6}},   {12, {5, 7}},
                                                   {15, {5, 8}},  {18, {5, 9}},  {21, {6, 10}}, {24, {7, 11}},
                                                   {27, {8, 12}}, {30, {9, 12}}, {33, {10, 12}}, {36, {11, 12}},
                                                   {37, {12, 12}}, {500, {12, 12}}};
    for (const auto& [counter, range] : table) {
        std::map<int, int> seen;
        // With 400 seeds, an end drawn once in five would be missed with a chance of 0.8 to the
        // power 400, which is practically nil.
        for (std::uint64_t seed = 1; seed <= 400; ++seed) {
            engine::Random::InitState(seed);
            ++seen[GamePlayController::DrawTotalEnemies(counter)];
        }
        // std::map keeps its keys sorted, so the first key is the smallest total seen and the last
        // key the largest.
        EXPECT_EQ(seen.begin()->first, range.first) << "counter " << counter;
        EXPECT_EQ(seen.rbegin()->first, range.second) << "counter " << counter;
    }
    int fives = 0;
    const int draws = 20000;
    engine::Random::InitState(7);
    for (int i = 0; i < draws; ++i) fives += GamePlayController::DrawTotalEnemies(10) == 5 ? 1 : 0;
    // At counter 10 the raw draw is one of five values, 3 to 7, and three of them end up as 5,
    // hence 3 / 5 = 0.6. Over 20000 draws the standard deviation is about 0.0035, so 0.015 leaves
    // room for chance but not for a different share.
    EXPECT_NEAR(static_cast<double>(fives) / draws, 0.6, 0.015) << "a = 4: 3, 4 and 5 all read as 5";
}

TEST_F(Mission, TheKillThatReachesTheTotalWinsOnceAndTheResultFollowsThreeSecondsLater) {
    StartMission(3);
    // Playing level 2 while 2 is also the highest unlocked level makes this win the one that opens
    // level 3.
    ui->SetCurrentSelectedLevel(2);
    ui->SetUnlockedLevelNumber(2);
    // Written again after the level setters, so the win is known to start from 3.
    PlayerPrefs::SetInt("_Mission", 3);
    ASSERT_EQ(controller->totalEnemies, 5);
    // Four of five kills: one short of the total must not show the win yet.
    for (int i = 0; i < 4; ++i) controller->EnemyKilled();
    EXPECT_FALSE(Active("MissionHUD/LevelComplete"));
    controller->EnemyKilled();
    EXPECT_EQ(Text("MissionHUD/EnemyCountText"), "5 / 5");
    EXPECT_TRUE(Active("MissionHUD/LevelComplete"));
    EXPECT_EQ(PlayerPrefs::GetInt("_lvlUnlocked"), 3) << "the newest level was cleared";
    // Unlocking level 3 sets the counter to 3 and the win adds one, giving 4. Merely advancing
    // from 3 would give 4 too; the next test uses numbers that tell the two apart.
    EXPECT_EQ(PlayerPrefs::GetInt("_Mission"), 4) << "set to the new level, then one more";
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Message, GamePlayController::WIN_LOG));

    controller->EnemyKilled();  // a sixth report does not win again
    EXPECT_EQ(PlayerPrefs::GetInt("_Mission"), 4);
    // 2.9 seconds and then 0.2 more put the two checks on either side of the three-second delay.
    RunSeconds(2.9);
    EXPECT_FALSE(ui->levelClearMenu->activeSelf());
    RunSeconds(0.2);
    EXPECT_TRUE(ui->levelClearMenu->activeSelf());
    // Game time stands still once the result screen is up, so anything timed by it stops as well.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(Mission, WinsAtAnOlderLevelOnlyAdvanceTheCounter) {
    StartMission(6);
    ui->SetUnlockedLevelNumber(5);
    PlayerPrefs::SetInt("_Mission", 6);
    ui->SetCurrentSelectedLevel(2);
    // OnGameWin is called directly, past the kill count, so each call is a win of its own: 6 + 3 =
    // 9. Level 2 is below the unlocked 5, so nothing is unlocked.
    for (int win = 0; win < 3; ++win) controller->OnGameWin();
    EXPECT_EQ(PlayerPrefs::GetInt("_lvlUnlocked"), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("_Mission"), 9);
    ui->SetCurrentSelectedLevel(5);
    controller->OnGameWin();
    EXPECT_EQ(PlayerPrefs::GetInt("_lvlUnlocked"), 6);
    // Clearing level 5 unlocks 6, and the counter drops from 9 to 6 + 1 = 7.
    EXPECT_EQ(PlayerPrefs::GetInt("_Mission"), 7) << "the unlock resets the counter to the level, plus one";
}

TEST_F(Mission, AGrenadePickupComesInOneMissionOfFourBetweenTenAndTwentyFourSeconds) {
    int scheduled = 0, watched = 0;
    const int missions = 80;
    for (int i = 0; i < missions; ++i) {
        TearDown();
        SetUp();
        // Seeding comes before StartMission because the choice to schedule a pickup is made while
        // the mission starts. Fixed seeds, 1000 to 1079, give the same share on every run.
        engine::Random::InitState(1000 + static_cast<std::uint64_t>(i));
        StartMission(3);
        if (!controller->IsInvoking("CreatePickupGrenade")) continue;
        ++scheduled;
        if (watched >= 4) continue;  // the timing of a few is enough; the share needs them all
        ++watched;
        // The clock is read after the mission has started and the pickup been scheduled, so the
        // measured wait can come out slightly short; the 0.05 below allows for that.
        const double start = engine::Time::time();
        auto* player = engine::FindObjectOfType<platform::shooter::PlayerController>();
        ASSERT_NE(player, nullptr);
        // The player stands idle for up to 25 seconds among enemies, and a death would end the
        // mission before the pickup arrives.
        player->invulnerable = true;
        engine().RunUntil([] { return engine::GameObject::Find("GrenadePickup") != nullptr; }, 26 * 60);
        auto* pickup = engine::GameObject::Find("GrenadePickup");
        ASSERT_NE(pickup, nullptr) << "scheduled but never placed";
        const double after = engine::Time::time() - start;
        EXPECT_GE(after, 10.0 - 0.05);
        EXPECT_LT(after, 25.0);
        EXPECT_TRUE(controller->grenadeIcon->activeSelf());
        bool atASpawnPoint = false;
        // The pickup lies half a unit above one of the spawner's points, so each point is raised
        // by 0.5 before the distance is compared.
        for (const auto& point : controller->spawner->enemiesLocation)
            atASpawnPoint |= glm::distance(point->transform().position() + glm::vec3(0, 0.5f, 0),
                                           pickup->transform().position()) < 1e-3f;
        EXPECT_TRUE(atASpawnPoint);
    }
    EXPECT_EQ(watched, 4);
    // A quarter of 80 is 20; the open bounds 10 and 30 accept an eighth to three eighths.
    EXPECT_GT(scheduled, missions / 8);
    EXPECT_LT(scheduled, missions * 3 / 8);
}

TEST_F(Mission, TheAutopilotWinsARealMissionAtCounterThree) {
    StartMission(3);
    auto* player = engine::FindObjectOfType<platform::shooter::PlayerController>();
    ASSERT_NE(player, nullptr);
    // From here the added component plays for the user; the test itself gives no input.
    player->gameObject().AddComponent<platform::shooter::Autopilot>();
    const bool won = engine().RunUntil([&] { return ui->levelClearMenu->activeSelf(); }, 60 * 240);
    EXPECT_TRUE(won) << "kills " << controller->killedEnemy << " of " << controller->totalEnemies
                     << ", player hit points " << player->hitPoints;
    EXPECT_EQ(controller->killedEnemy, controller->totalEnemies);
    // Rules out that both result menus came up.
    EXPECT_FALSE(ui->levelFailedMenu->activeSelf());
}

TEST_F(Mission, APlayerWhoStandsStillAfterFiringOnceDies) {
    StartMission(12);
    auto* player = engine::FindObjectOfType<platform::shooter::PlayerController>();
    ASSERT_NE(player, nullptr);
    RunSeconds(1.5);
    EXPECT_FALSE(player->invulnerable) << "not the tutorial";
    // In the middle of the yard, where the enemies' patrols pass, one shot into the air.
    player->transform().SetPosition({0.0f, 0.0f, 9.0f});
    // The look axis and the fire button are held for a single frame and then released, so the
    // player neither keeps turning nor keeps firing.
    engine().input().SetAxis(platform::shooter::PlayerController::LOOK_Y_AXIS, 10.0f);
    engine().input().SetButton(platform::shooter::PlayerWeapons::FIRE_BUTTON, true);
    RunFrames(1);
    engine().input().SetAxis(platform::shooter::PlayerController::LOOK_Y_AXIS, 0.0f);
    engine().input().SetButton(platform::shooter::PlayerWeapons::FIRE_BUTTON, false);
    RunFrames(1);
    EXPECT_TRUE(controller->SouldShoot) << "the shot lets the enemies look";
    // No more input follows, so the loss must come from the enemies alone.
    const bool lost = engine().RunUntil([&] { return ui->levelFailedMenu->activeSelf(); }, 60 * 300);
    EXPECT_TRUE(lost) << "player hit points " << player->hitPoints;
    EXPECT_TRUE(player->dead());
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Message, GamePlayController::LOSE_LOG));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

}  // namespace

namespace {

// The largest int cannot take the usual plus one, and zero and the smallest int lie below any
// counter a normal game reaches.
TEST_F(Mission, HostileCountersInTheStoreStartAMissionAndWinWithoutOverflow) {
    for (int counter : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0}) {
        TearDown();
        SetUp();
        StartMission(counter);
        SCOPED_TRACE(counter);
        // Even these counters get a total between 5 and 12, the outer limits of the KillTarget
        // table.
        EXPECT_GE(controller->totalEnemies, 5);
        EXPECT_LE(controller->totalEnemies, 12);
        // Playing the highest unlocked level sends the win through the unlocking path.
        ui->SetCurrentSelectedLevel(ui->UnlockedLevelNumber());
        PlayerPrefs::SetInt("_Mission", counter);
        controller->OnGameWin();
        // For the largest int the bound is 1, so a wrapped sum would fail; for 0 it is 0, and for
        // the smallest int it is that value itself.
        EXPECT_GE(PlayerPrefs::GetInt("_Mission"), std::min(counter, 1)) << "no wrap to a negative counter";
    }
}

}  // namespace
