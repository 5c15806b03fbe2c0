// NPCs: patrols, holding fire until the game lets them look, death with its
// callback and the body's removal, and fights that end one way or the other.
#include <gtest/gtest.h>

#include <optional>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Random.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Transform.h"
#include "platform/shooter/FightTally.h"
#include "platform/shooter/Autopilot.h"
#include "platform/shooter/NpcAi.h"
#include "platform/shooter/NpcHealth.h"
#include "platform/shooter/PlayerController.h"
#include "platform/shooter/ShooterKit.h"
#include "ShooterFixture.h"
#include "support/TraceCapture.h"

using platform::shooter::NpcAi;
using platform::shooter::NpcHealth;
using platform::shooter::PlayerController;

namespace shooter_tests {
namespace {

// Plays short scenes on the engine of the ShooterTest fixture and reads back what the enemies, the
// player and the game made of them. A test first writes to the shared `settings` and `game`, then
// builds its player and enemies, then lets frames run, and last compares counters on the
// components or in `game`. The game's side of the result, such as kills and losses, is read from
// the `game` object, while shots and hit points also come from the components. Single enemies are
// checked first; the fights in a yard follow, ended by a condition and capped by a number of
// frames.
class NpcTest : public ShooterTest {};

TEST_F(NpcTest, EnemiesHoldFireUntilTheGameLetsThemLook) {
    settings.npc.accuracy = 1.0f;
    settings.npc.accuracyFalloff = 1e6f;  // every shot lands
    auto& player = *Player().GetComponent<PlayerController>();
    engine::GameObject& npc = Npc(glm::vec3(2.0f, 0.0f, 8.0f));
    npc.transform().SetRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));  // toward the player
    auto& ai = *npc.GetComponent<NpcAi>();
    // Five seconds is longer than the three that later bring more than one shot, so silence here
    // comes from the game's refusal and not from too short a wait.
    RunSeconds(5.0);
    EXPECT_EQ(ai.shotsFired(), 0);
    EXPECT_EQ(ai.mode(), NpcAi::Mode::Patrol);
    EXPECT_FLOAT_EQ(player.hitPoints, 100.0f);

    game.shouldShoot = true;
    RunSeconds(3.0);
    EXPECT_EQ(ai.mode(), NpcAi::Mode::Attack);
    EXPECT_GT(ai.shotsFired(), 1);
    // With every shot landing, the loss must equal shots times damage exactly; a shot counted
    // without harm, or harm without a counted shot, breaks the equality.
    EXPECT_FLOAT_EQ(player.hitPoints, 100.0f - ai.shotsFired() * settings.npc.damage);
}

// The enemies ask for the kit's hooks every frame; a kit switched off within a frame is gone at
// once, and the one found instead serves until it goes too.
TEST_F(NpcTest, TheKitOfTheSceneIsItsActiveOneAtEveryAsk) {
    using platform::shooter::ShooterKit;
    ShooterKit* first = kitObject->GetComponent<ShooterKit>();
    EXPECT_EQ(ShooterKit::Current(), first);
    EXPECT_EQ(ShooterKit::Current(), first);
    kitObject->SetActive(false);
    // No frame runs between the switch and this ask, so an answer remembered from the two asks
    // above would show up here.
    EXPECT_EQ(ShooterKit::Current(), nullptr);
    EXPECT_FALSE(ShooterKit::Hooks().mayEnemiesLook) << "no kit: the empty hooks";
    engine::GameObject& spare = Make("SpareKit");
    ShooterKit& second = spare.AddComponent<ShooterKit>();
    EXPECT_EQ(ShooterKit::Current(), &second);
    kitObject->SetActive(true);
    // Both kits are active now, and the answer stays with the one already in use rather than going
    // back to the one built earlier.
    EXPECT_EQ(ShooterKit::Current(), &second) << "kept while it stays active";
    engine::Destroy(spare);
    RunFrames(1);
    EXPECT_EQ(ShooterKit::Current(), first);
    EXPECT_TRUE(ShooterKit::Hooks().mayEnemiesLook);
}

// With two players it fights the nearer living one, whichever was built first.
TEST_F(NpcTest, AnEnemyShootsAtTheNearestLivingPlayer) {
    settings.npc.accuracy = 1.0f;
    settings.npc.accuracyFalloff = 1e6f;  // every shot lands
    game.shouldShoot = true;
    // Both building orders are played, so an enemy that merely took the first or the last player
    // found would fail one of the rounds.
    for (const bool nearFirst : {false, true}) {
        SCOPED_TRACE(nearFirst ? "the nearer one built first" : "the farther one built first");
        // From the enemy at the origin this spot is 14 away and the other about 6.1, the root of 1
        // + 36.
        const glm::vec3 farSpot(0.0f, 0.0f, 14.0f);
        const glm::vec3 nearSpot(1.0f, 0.0f, 6.0f);
        engine::GameObject& first = Player(nearFirst ? nearSpot : farSpot);
        engine::GameObject& second = Player(nearFirst ? farSpot : nearSpot);
        engine::GameObject* built[2] = {&first, &second};
        auto& far = *(nearFirst ? second : first).GetComponent<PlayerController>();
        auto& near = *(nearFirst ? first : second).GetComponent<PlayerController>();
        engine::GameObject& npc = Npc(glm::vec3(0.0f));
        auto& ai = *npc.GetComponent<NpcAi>();
        RunSeconds(3.0);
        ASSERT_GT(ai.shotsFired(), 0);
        EXPECT_LT(near.hitPoints, 100.0f);
        EXPECT_FLOAT_EQ(far.hitPoints, 100.0f);
        near.ApplyDamage(1000.0f, glm::vec3(0.0f));
        ASSERT_FALSE(near.IsAlive());
        RunSeconds(4.0);
        EXPECT_LT(far.hitPoints, 100.0f) << "on to the one left";
        // Both rounds share one scene: a player left over could be chosen as the target, and an
        // enemy left over would fire shots that the next round's `ai` does not count.
        for (engine::GameObject* object : {built[0], built[1], &npc}) engine::Destroy(*object);
        RunFrames(1);
    }
}

TEST_F(NpcTest, PatrolsItsWaypointGroupFromTheFirstWaypointRoundTheGroup) {
    engine::GameObject& group = Make("Spawner");
    const std::vector<glm::vec3> points = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}};
    for (const glm::vec3& point : points) {
        engine::GameObject& waypoint = Make("Point", &group);
        waypoint.transform().SetPosition(point);
        waypoint.SetActive(false);  // a spawner hides its points; they still lead the way
    }
    auto& ai = *Npc(glm::vec3(0.0f, 0.0f, 2.0f)).GetComponent<NpcAi>();
    ai.waypointGroup = &group.transform();
    ai.firstWaypoint = 4;  // one past the last point and round: point 1

    std::vector<int> visited;
    // The cap of 1200 frames ends the loop when the enemy gets stuck; the list is then too short
    // and the comparison below fails instead of the test hanging.
    for (int frame = 0; frame < 60 * 20 && visited.size() < 4; ++frame) {
        RunFrames(1);
        // The same waypoint is reported for many frames in a row, so only a change is written
        // down.
        if (visited.empty() || visited.back() != ai.currentWaypoint()) visited.push_back(ai.currentWaypoint());
    }
    // Start index 4 among three points gives 4 mod 3 = 1; from there it goes on to 2, wraps to 0
    // and comes back to 1.
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 0, 1}));
}

TEST_F(NpcTest, DeathCallsTheCallbackWithThePositionAndTheBodyGoesOnceAfterTheStayTime) {
    settings.bodyStayTime = 2.0f;
    engine::GameObject& npc = Npc(glm::vec3(3.0f, 0.0f, 7.0f));
    auto& health = *npc.GetComponent<NpcHealth>();
    std::vector<glm::vec3> deaths;
    health.deathCallback = [&](glm::vec3 position) { deaths.push_back(position); };
    const engine::Ref<engine::GameObject> body(&npc);
    auto& hooks = kitObject->GetComponent<platform::shooter::ShooterKit>()->hooks;
    auto removed = hooks.bodyRemoved;
    bool bodyThereWhenTold = false;
    // The hook already installed is copied into the lambda and called from it, so the game still
    // hears of the body. The reference is read before that call, to tell whether the body exists
    // at that moment.
    hooks.bodyRemoved = [&, removed] {
        bodyThereWhenTold = static_cast<bool>(body);
        removed();
    };
    RunFrames(1);

    // Two hits of 60 lie on either side of the enemy's hit points: the first leaves it alive and
    // the second, 120 in all, kills it. The third strikes a corpse.
    health.ApplyDamage(60.0f, glm::vec3(0.0f));
    EXPECT_TRUE(deaths.empty());
    health.ApplyDamage(60.0f, glm::vec3(0.0f));
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0], glm::vec3(3.0f, 0.0f, 7.0f));
    health.ApplyDamage(60.0f, glm::vec3(0.0f));
    EXPECT_EQ(deaths.size(), 1u) << "the dead die once";

    // The checks close in on the stay time of 2 seconds from both sides, at 1.9 and at about 2.1.
    RunSeconds(1.9);
    EXPECT_EQ(game.kills, 0) << "a kill counts when the body goes";
    EXPECT_TRUE(body);
    RunSeconds(0.2);
    EXPECT_EQ(game.kills, 1);
    EXPECT_TRUE(bodyThereWhenTold);
    EXPECT_FALSE(body) << "the body is destroyed after the game is told";
    // Further frames would reveal a hook that is called again for a body already gone.
    RunSeconds(3.0);
    EXPECT_EQ(game.kills, 1);
}

TEST_F(NpcTest, AnEnemyWithoutADeathCallbackStillDiesAndGoes) {
    settings.bodyStayTime = 0.5f;
    engine::GameObject& npc = Npc(glm::vec3(0.0f, 0.0f, 5.0f));
    const engine::Ref<engine::GameObject> body(&npc);
    RunFrames(1);
    npc.GetComponent<NpcHealth>()->ApplyDamage(500.0f, glm::vec3(0.0f));
    RunSeconds(0.6);
    EXPECT_EQ(game.kills, 1);
    EXPECT_FALSE(body);
}

// The fight's load on the frames, as a run's summary reports it: the dead no longer count.
TEST_F(NpcTest, EachLivingEnemyCountsOneUpdateAFrame) {
    using platform::shooter::FightTally;
    Npc(glm::vec3(3.0f, 0.0f, 7.0f));
    engine::GameObject& doomed = Npc(glm::vec3(-3.0f, 0.0f, 7.0f));
    RunFrames(1);
    // The tally keeps running, so only differences are compared: two enemies over ten frames make
    // 20, and one left alive makes 10.
    const std::uint64_t before = FightTally::Running().enemyUpdates;
    RunFrames(10);
    EXPECT_EQ(FightTally::Running().enemyUpdates - before, 20u);
    doomed.GetComponent<NpcHealth>()->ApplyDamage(500.0f, glm::vec3(0.0f));
    const std::uint64_t afterDeath = FightTally::Running().enemyUpdates;
    RunFrames(10);
    EXPECT_EQ(FightTally::Running().enemyUpdates - afterDeath, 10u);
}

// A small flat yard: three enemies among crates, the player at one end.
class FightTest : public ShooterTest {
protected:
    // Builds no player, so each test adds its own. Every obstacle's y is half its height, 1 for 2
    // and 1.5 for 3, which stands a box centred there on the ground at 0.
    void BuildYard() {
        using platform::shooter::BuildObstacle;
        BuildObstacle(glm::vec3(-3.0f, 1.0f, 8.0f), glm::vec3(2.0f, 2.0f, 2.0f), nullptr, "Crate");
        BuildObstacle(glm::vec3(4.0f, 1.0f, 14.0f), glm::vec3(3.0f, 2.0f, 1.0f), nullptr, "Crate");
        BuildObstacle(glm::vec3(0.0f, 1.5f, 30.0f), glm::vec3(30.0f, 3.0f, 1.0f), nullptr, "Wall");
        engine::GameObject& group = Make("Waypoints");
        for (const glm::vec3& point : {glm::vec3(-6, 0, 20), glm::vec3(6, 0, 20), glm::vec3(6, 0, 12), glm::vec3(-6, 0, 12)}) {
            engine::GameObject& waypoint = Make("Point", &group);
            waypoint.transform().SetPosition(point);
        }
        const std::vector<glm::vec3> spots = {{-6, 0, 20}, {6, 0, 16}, {-2, 0, 24}};
        for (std::size_t i = 0; i < spots.size(); ++i) {
            auto& ai = *Npc(spots[i], "Enemy " + std::to_string(i)).GetComponent<NpcAi>();
            ai.waypointGroup = &group.transform();
            // The enemies set out for waypoints 1, 2 and 3 of the four, so they don't walk the
            // round in one bunch.
            ai.firstWaypoint = static_cast<int>(i) + 1;
        }
    }
    // Asks each one whether it lives, since a dead enemy's body stays in the scene for a while and
    // counting objects would include it.
    int LivingEnemies() const {
        int living = 0;
        for (NpcHealth* npc : engine::FindObjectsOfType<NpcHealth>()) living += npc->IsAlive() ? 1 : 0;
        return living;
    }
};

TEST_F(FightTest, TheAutopilotKillsEveryEnemyOfTheYard) {
    // Tough enemies and a small clip: it has to reload and heal to get through.
    settings.npc.hitPoints = 150.0f;
    settings.npc.damage = 7.0f;
    settings.npc.accuracy = 0.5f;
    settings.weapons[1].clipSize = 10;
    // Must exist before the fight starts, as the enemies' shots are counted from its lines
    // afterwards.
    testing_support::TraceCapture trace;
    BuildYard();
    engine::GameObject& playerObject = Player();
    auto& player = *playerObject.GetComponent<PlayerController>();
    playerObject.AddComponent<platform::shooter::Autopilot>().healBelow = 0.8f;

    // Waiting for the player's death too ends a lost fight early; a fight that stalls runs into
    // the cap of 7200 frames and leaves `done` false.
    const bool done = engine().RunUntil([&] { return game.kills == 3 || player.dead(); }, 60 * 120);
    EXPECT_TRUE(done);
    EXPECT_EQ(game.kills, 3);
    EXPECT_FALSE(player.dead());
    EXPECT_EQ(game.losses, 0);
    // The bound is 2 * 10 = 20 shots, more than two clips hold.
    EXPECT_GT(game.shots, 2 * settings.weapons[1].clipSize) << "eighteen hits are needed at the least: it reloaded";
    int enemyShots = 0;
    for (const auto& line : trace.OfKind("shooter")) enemyShots += line["event"] == "shot" && line["side"] == "enemy";
    EXPECT_GT(enemyShots, 0) << "the enemies fired back";
    EXPECT_EQ(LivingEnemies(), 0);
}

TEST_F(FightTest, APlayerStandingStillWithoutInvulnerabilityDiesAndTheGameLosesOnce) {
    game.enemiesAlwaysLook = true;
    BuildYard();
    auto& player = *Player().GetComponent<PlayerController>();
    player.invulnerable = true;  // the game's tutorial switch (off) replaces this after 1 s

    // Waits for the game's loss and not for the player's death, so the test also fails if the
    // death is never passed on.
    const bool lost = engine().RunUntil([&] { return game.losses > 0; }, 60 * 120);
    EXPECT_TRUE(lost);
    EXPECT_TRUE(player.dead());
    EXPECT_FALSE(player.invulnerable);
    EXPECT_EQ(game.shots, 0);
    EXPECT_EQ(LivingEnemies(), 3);
    // Three enemies still stand around the dead player; five more seconds show that this brings no
    // second loss.
    RunSeconds(5.0);
    EXPECT_EQ(game.losses, 1);
}

TEST_F(FightTest, TheSameSeedPlaysTheSameFight) {
    // The first run above, replayed: what the enemies did depends only on the seed.
    auto play = [&] {
        BuildYard();
        engine::GameObject& playerObject = Player();
        playerObject.AddComponent<platform::shooter::Autopilot>();
        auto& player = *playerObject.GetComponent<PlayerController>();
        engine().RunUntil([&] { return game.kills == 3 || player.dead(); }, 60 * 120);
        // The frame count is compared as it stands, so the two runs can only match if the count
        // starts from the same value after SetUp. Hit points are compared exactly, without a
        // tolerance, because a replay must not drift at all.
        return std::make_pair(engine::Time::frameCount(), player.hitPoints);
    };
    const auto first = play();
    TearDown();
    // Without fresh counters, three kills from the first run would end the second at once.
    // GoogleTest calls TearDown itself after the test, which pairs with the extra SetUp here.
    game = FakeGame{};
    SetUp();
    const auto second = play();
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace shooter_tests
