// The fight's behaviours, each in a small built scene: cover against shots
// and sight, ducking when shot at, hearing, blasts, and the autopilot's
// pickups and throws.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/Transform.h"
#include "platform/shooter/Autopilot.h"
#include "platform/shooter/CoverPoint.h"
#include "platform/shooter/Grenade.h"
#include "platform/shooter/Level.h"
#include "platform/shooter/NpcAi.h"
#include "platform/shooter/NpcHealth.h"
#include "platform/shooter/Pickup.h"
#include "platform/shooter/PlayerController.h"
#include "platform/shooter/PlayerWeapons.h"
#include "ShooterFixture.h"
#include "support/TraceCapture.h"

using platform::shooter::Autopilot;
using platform::shooter::BuildCover;
using platform::shooter::BuildObstacle;
using platform::shooter::CoverPoint;
using platform::shooter::Grenade;
using platform::shooter::Level;
using platform::shooter::NpcAi;
using platform::shooter::NpcHealth;
using platform::shooter::Pickup;
using platform::shooter::PlayerController;
using platform::shooter::PlayerWeapons;

namespace shooter_tests {
namespace {

class FightBehaviourTest : public ShooterTest {
protected:
    void SetUp() override {
        ShooterTest::SetUp();
        // Shots land where they are aimed: chance is what the cover decides.
        settings.npc.accuracy = 1.0f;
        settings.npc.accuracyFalloff = 1e6f;
        settings.weapons[1].spreadDegrees = 0.0f;
    }
    /// An NPC facing the player at the origin (by default they face +Z).
    engine::GameObject& NpcFacingOrigin(const glm::vec3& position, std::string name = "Enemy") {
        engine::GameObject& npc = Npc(position, std::move(name));
        npc.transform().SetRotation(glm::angleAxis(std::atan2(-position.x, -position.z), glm::vec3(0, 1, 0)));
        return npc;
    }
    /// Tilts the player's aim onto the point over a few frames (the look axis turns at most 10 degrees a frame).
    void AimAt(PlayerController& player, const glm::vec3& point) {
        for (int i = 0; i < 10; ++i) {
            const glm::vec3 to = point - player.MuzzlePosition();
            const float wanted = glm::degrees(std::atan2(to.y, std::hypot(to.x, to.z)));
            engine().input().SetAxis(PlayerController::LOOK_Y_AXIS, wanted - player.pitch());
            RunFrames(1);
        }
        engine().input().SetAxis(PlayerController::LOOK_Y_AXIS, 0.0f);
        RunFrames(1);
    }
    void FireOnce() { Press(PlayerWeapons::FIRE_BUTTON); }
    testing_support::TraceCapture trace;
};

TEST_F(FightBehaviourTest, ACrateStopsTheShotAtACrouchedBodyAndTheSightOfACrouchedPlayer) {
    // The player's shot: an enemy crouched behind a crate is not hit through it, one standing there is.
    auto& player = *Player().GetComponent<PlayerController>();
    BuildObstacle({0, 0.6f, 10.0f}, {2.4f, 1.2f, 2.4f});
    engine::GameObject& npc = Npc({0, 0, 11.85f});
    npc.GetComponent<NpcAi>()->SetEnabled(false);  // a body that stays as it is put
    auto& enemy = *npc.GetComponent<NpcHealth>();
    enemy.hitHeight = settings.npc.crouchHeight;
    RunFrames(2);
    AimAt(player, enemy.transform().position() + glm::vec3(0, enemy.hitHeight * 0.9f, 0));
    FireOnce();
    EXPECT_FLOAT_EQ(enemy.hitPoints, settings.npc.hitPoints) << "crouched behind the crate";
    std::vector<nlohmann::json> shots;
    for (const auto& line : trace.OfKind("shooter"))
        if (line["event"] == "shot") shots.push_back(line);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]["side"], "player");
    EXPECT_EQ(shots[0]["hit"], false);

    enemy.hitHeight = settings.npc.height;
    AimAt(player, enemy.Center() + glm::vec3(0, 0.3f, 0));
    RunSeconds(0.5);
    FireOnce();
    EXPECT_FLOAT_EQ(enemy.hitPoints, settings.npc.hitPoints - settings.weapons[1].damage) << "standing over it";
}

TEST_F(FightBehaviourTest, AnEnemyDoesNotSeeThePlayerCrouchedBehindACrateAndShootsWhenHeStands) {
    game.enemiesAlwaysLook = true;
    auto& player = *Player().GetComponent<PlayerController>();
    BuildObstacle({0, 0.6f, 1.65f}, {2.4f, 1.2f, 2.4f});
    auto& ai = *NpcFacingOrigin({0, 0, 12}).GetComponent<NpcAi>();
    Hold(PlayerController::CROUCH_BUTTON, true);
    RunSeconds(3.0);
    EXPECT_FALSE(ai.alerted());
    EXPECT_EQ(ai.shotsFired(), 0);
    EXPECT_FLOAT_EQ(player.hitPoints, 100.0f);

    Hold(PlayerController::CROUCH_BUTTON, false);
    RunSeconds(3.0);
    EXPECT_TRUE(ai.alerted());
    EXPECT_GT(ai.shotsFired(), 0);
    EXPECT_LT(player.hitPoints, 100.0f);
}

TEST_F(FightBehaviourTest, AnEnemyShotAtRunsToCoverThatBreaksTheLineOfSight) {
    settings.npc.accuracy = 0.0f;  // it shoots back, but this is about where it goes
    auto& player = *Player().GetComponent<PlayerController>();
    BuildCover({4, 0.6f, 12}, {2.4f, 1.2f, 2.4f});
    BuildCover({-14, 0.6f, 30}, {2.4f, 1.2f, 2.4f}, nullptr, "FarCrate");  // beyond its search radius
    engine::GameObject& npc = NpcFacingOrigin({0, 0, 12});
    auto& ai = *npc.GetComponent<NpcAi>();
    RunFrames(2);
    AimAt(player, npc.GetComponent<NpcHealth>()->Center());
    FireOnce();
    ASSERT_LT(npc.GetComponent<NpcHealth>()->hitPoints, settings.npc.hitPoints);

    const bool covered = engine().RunUntil([&] { return ai.mode() == NpcAi::Mode::Cover; }, 60 * 10);
    ASSERT_TRUE(covered);
    ASSERT_NE(ai.cover(), nullptr);
    EXPECT_LT(glm::distance(npc.transform().position(), ai.cover()->Position()), 0.3f);
    EXPECT_TRUE(ai.crouching());
    const glm::vec3 head = npc.transform().position() + glm::vec3(0, settings.npc.crouchHeight * 0.9f, 0);
    EXPECT_FALSE(Level::LineOfSight(player.EyePosition(), head)) << "the crate is between them";
    bool traced = false;
    for (const auto& line : trace.OfKind("shooter")) traced |= line["event"] == "take_cover";
    EXPECT_TRUE(traced);
}

TEST_F(FightBehaviourTest, AShotIsHeardWithinTheHearingRadiusAndNotBeyond) {
    settings.npc.hearingRadius = 15.0f;
    auto& player = *Player().GetComponent<PlayerController>();
    // Both look away from the player, so only their ears can tell them.
    auto& near = *Npc({0, 0, 14}, "Near").GetComponent<NpcAi>();
    auto& far = *Npc({0, 0, 16}, "Far").GetComponent<NpcAi>();
    RunFrames(2);
    AimAt(player, player.MuzzlePosition() + glm::vec3(0, 5, 1));  // into the air
    FireOnce();
    EXPECT_TRUE(near.alerted());
    EXPECT_NE(near.mode(), NpcAi::Mode::Patrol);
    EXPECT_FALSE(far.alerted());
    EXPECT_EQ(far.mode(), NpcAi::Mode::Patrol);
    int heard = 0;
    for (const auto& line : trace.OfKind("shooter"))
        if (line["event"] == "alerted") {
            EXPECT_EQ(line["object"], "Near");
            EXPECT_EQ(line["cause"], "heard");
            ++heard;
        }
    EXPECT_EQ(heard, 1);
}

// The health tells the NPC's brain of a hit it lives through, with where it came from; a killing
// hit alerts nobody.
TEST_F(FightBehaviourTest, AHitItLivesThroughAlertsTheNpcAndAKillingOneDoesNot) {
    game.shouldShoot = true;  // enemies may look
    Player();
    // Both look away from the player: only the hit can tell them.
    engine::GameObject& hurt = Npc({0, 0, 14}, "Hurt");
    engine::GameObject& killed = Npc({6, 0, 14}, "Killed");
    RunFrames(2);
    hurt.GetComponent<NpcHealth>()->ApplyDamage(10.0f, glm::vec3(0, 0, 20));
    killed.GetComponent<NpcHealth>()->ApplyDamage(1000.0f, glm::vec3(6, 0, 20));
    EXPECT_TRUE(hurt.GetComponent<NpcAi>()->alerted());
    EXPECT_FALSE(killed.GetComponent<NpcAi>()->alerted());
    std::vector<std::string> alerted;
    for (const auto& line : trace.OfKind("shooter"))
        if (line["event"] == "alerted") {
            EXPECT_EQ(line["cause"], "hit");
            EXPECT_FLOAT_EQ(line["distance"].get<float>(), 6.0f);
            alerted.push_back(line["object"]);
        }
    EXPECT_EQ(alerted, std::vector<std::string>{"Hurt"});
}

TEST_F(FightBehaviourTest, ABlastHurtsLessWithDistanceAndNothingBehindAWall) {
    settings.npc.hitPoints = 500.0f;
    auto& close = *Npc({1.4f, 0, 0}, "Close").GetComponent<NpcHealth>();
    auto& farther = *Npc({-3.4f, 0, 0}, "Farther").GetComponent<NpcHealth>();
    auto& sheltered = *Npc({0, 0, 2.4f}, "Sheltered").GetComponent<NpcHealth>();
    BuildObstacle({0, 1.5f, 1.2f}, {3.0f, 3.0f, 0.4f}, nullptr, "Wall");
    auto& thrown = Make("Grenade");
    thrown.AddComponent<Grenade>().settings = settings.grenade;
    RunSeconds(settings.grenade.fuseTime + 0.1);

    // Measured to the nearest point of each body: 1.0 m and 3.0 m off.
    EXPECT_NEAR(500.0f - close.hitPoints, Grenade::BlastDamage(settings.grenade, 1.0f), 0.5f);
    EXPECT_NEAR(500.0f - farther.hitPoints, Grenade::BlastDamage(settings.grenade, 3.0f), 0.5f);
    EXPECT_GT(500.0f - close.hitPoints, 500.0f - farther.hitPoints);
    EXPECT_FLOAT_EQ(sheltered.hitPoints, 500.0f) << "within the radius, behind the wall";
    const auto lines = trace.OfKind("shooter");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["event"], "grenade_blast");
    EXPECT_EQ(lines.back()["targets"], 2);
    EXPECT_EQ(lines.back()["hits"].size(), 2u);
}

// The blast reaches a body when it sees either its middle or its head: a standing body whose
// head shows over a low crate is hurt though the crate hides its middle; a body crouched behind
// that crate, or one behind a wall, is spared. Each stands 2.5 m off on its own side.
TEST_F(FightBehaviourTest, ABlastReachesAHeadOverALowCrateAndNothingThatIsHidden) {
    struct Case {
        const char* name;
        float obstacleHeight;  // 0: nothing between
        bool crouched;
        bool hurt;
    };
    // The crate (0.95 m, 1.6 m to 1.9 m off) stands over the line to a standing middle (0.71 m
    // high there) and under the line to a standing head (1.07 m high at its near face).
    const Case cases[] = {
        {"Open", 0.0f, false, true},
        {"HeadOverCrate", 0.95f, false, true},
        {"CrouchedBehindCrate", 0.95f, true, false},
        {"BehindWall", 3.0f, false, false},
    };
    const glm::vec3 sides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<NpcHealth*> bodies;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const glm::vec3 side = sides[i];
        engine::GameObject& npc = Npc(side * 2.5f, c.name);
        npc.GetComponent<NpcAi>()->SetEnabled(false);  // it stays as it is put, crouched or not
        NpcHealth& body = *npc.GetComponent<NpcHealth>();
        body.hitPoints = 500.0f;
        body.hitHeight = c.crouched ? settings.npc.crouchHeight : settings.npc.height;
        bodies.push_back(&body);
        if (c.obstacleHeight > 0.0f) {
            const glm::vec3 along = glm::abs(side), across(along.z, 0.0f, along.x);
            BuildObstacle(side * 1.75f + glm::vec3(0, c.obstacleHeight / 2, 0),
                          along * 0.3f + across * 1.2f + glm::vec3(0, c.obstacleHeight, 0));
        }
    }
    auto& thrown = Make("Grenade");
    thrown.AddComponent<Grenade>().settings = settings.grenade;
    RunSeconds(settings.grenade.fuseTime + 0.1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(bodies[i]->hitPoints < 500.0f, cases[i].hurt) << bodies[i]->hitPoints;
    }
}

// One body holds a cover point at a time: while one enemy holds the only point that hides from
// the player, the search finds it for that enemy still and for no other, until it is let go.
TEST_F(FightBehaviourTest, ACoverPointHeldByOneEnemyIsFoundForNoOther) {
    BuildCover({0, 0.6f, 10}, {2.4f, 1.2f, 2.4f});  // only its far side hides from the origin
    RunFrames(1);
    auto& first = *Npc({-1, 0, 5}, "First").GetComponent<NpcAi>();
    auto& second = *Npc({1, 0, 5}, "Second").GetComponent<NpcAi>();
    for (NpcAi* ai : {&first, &second}) ai->SetEnabled(false);
    const glm::vec3 eyes[] = {{0, 1.6f, 0}};
    const auto search = [&](const NpcAi& who) {
        return CoverPoint::Nearest({0, 0, 5}, 14.0f, eyes, settings.npc.crouchHeight, &who);
    };
    CoverPoint* hiding = search(first);
    ASSERT_NE(hiding, nullptr);
    EXPECT_GT(hiding->Position().z, 11.0f) << "the far side";
    hiding->Take(first);
    EXPECT_EQ(search(first), hiding) << "its holder may keep it";
    EXPECT_EQ(search(second), nullptr) << "held by another";
    hiding->Release(second);  // not the holder: nothing changes
    EXPECT_EQ(search(second), nullptr);
    hiding->Release(first);
    EXPECT_EQ(search(second), hiding);
}

TEST_F(FightBehaviourTest, TheAutopilotCollectsAPickupOnAClearPath) {
    engine::GameObject& playerObject = Player();
    playerObject.AddComponent<Autopilot>();
    BuildObstacle({3, 0.6f, 6}, {2.4f, 1.2f, 2.4f});  // in the way: it walks round
    auto& pickupObject = Make("GrenadePickup");
    pickupObject.transform().SetPosition({4, 0.5f, 10});
    auto& box = pickupObject.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {1.2f, 1.2f, 1.2f};
    auto& pickup = pickupObject.AddComponent<Pickup>();
    const bool collected = engine().RunUntil([&] { return pickup.collected(); }, 60 * 20);
    EXPECT_TRUE(collected);
    bool traced = false;
    for (const auto& line : trace.OfKind("shooter"))
        traced |= line["event"] == "pickup_collected" && line["player"] == true && line["by"] == "Player";
    EXPECT_TRUE(traced);
}

TEST_F(FightBehaviourTest, TheAutopilotLeavesAPickupThatAnEnemyStandsBy) {
    engine::GameObject& playerObject = Player();
    playerObject.AddComponent<Autopilot>();
    BuildObstacle({0, 1.5f, 20}, {10, 3, 1}, nullptr, "Wall");
    Npc({4, 0, 24});  // behind the wall, beside the pickup
    auto& pickupObject = Make("GrenadePickup");
    pickupObject.transform().SetPosition({4, 0.5f, 26});
    auto& box = pickupObject.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {1.2f, 1.2f, 1.2f};
    pickupObject.AddComponent<Pickup>();
    RunFrames(2);
    EXPECT_NE(playerObject.GetComponent<Autopilot>()->mode(), Autopilot::Mode::Pickup);
}

TEST_F(FightBehaviourTest, TheAutopilotThrowsAGrenadeAtAGroup) {
    settings.npc.accuracy = 0.0f;
    settings.npc.hitPoints = 1000.0f;  // still standing when it lands
    engine::GameObject& playerObject = Player();
    playerObject.AddComponent<Autopilot>();
    std::vector<NpcHealth*> group;
    for (const glm::vec3& at : {glm::vec3(-1, 0, 11), glm::vec3(1, 0, 11.5f), glm::vec3(0, 0, 12.5f)})
        group.push_back(Npc(at).GetComponent<NpcHealth>());
    const int grenades = game.grenades;
    const bool thrown = engine().RunUntil([&] { return game.grenades < grenades; }, 60 * 5);
    ASSERT_TRUE(thrown);
    RunSeconds(settings.grenade.fuseTime + 0.2);
    int blasted = 0;
    for (const auto& line : trace.OfKind("shooter"))
        if (line["event"] == "grenade_blast") blasted = line["targets"];
    EXPECT_GE(blasted, 2) << "it landed among them";
}

TEST_F(FightBehaviourTest, TheAutopilotShootsAnEnemyThatStandsInTheLineOfFireOfTheOneItAimsAt) {
    // It aims at the nearer one; the broad one just behind covers him, so every shot meets
    // the broad one first. Neither moves, and no grenade settles it.
    engine::GameObject& playerObject = Player();
    playerObject.AddComponent<Autopilot>().groupSize = 10;
    engine::GameObject& near = NpcFacingOrigin({0, 0, 9}, "Near");
    engine::GameObject& broad = NpcFacingOrigin({0, 0, 9.5f}, "Broad");
    near.GetComponent<NpcAi>()->SetEnabled(false);
    broad.GetComponent<NpcAi>()->SetEnabled(false);
    NpcHealth* first = near.GetComponent<NpcHealth>();
    NpcHealth* second = broad.GetComponent<NpcHealth>();
    second->hitRadius = 1.5f;
    const bool bothDown = engine().RunUntil([&] { return first->dead() && second->dead(); }, 60 * 30);
    EXPECT_TRUE(bothDown) << "it held its fire for the one behind";
}

// The game data may give a clip as large as a whole number goes; the autopilot's look at how full
// it is must not overflow on it (the sanitizer build catches that).
TEST_F(FightBehaviourTest, TheAutopilotFightsWithTheLargestClipTheDataAllows) {
    settings.weapons[1].clipSize = std::numeric_limits<int>::max();
    settings.weapons[1].maxAmmo = std::numeric_limits<int>::max();
    engine::GameObject& playerObject = Player();
    playerObject.AddComponent<Autopilot>();
    engine::GameObject& enemy = NpcFacingOrigin({0, 0, 9});
    enemy.GetComponent<NpcAi>()->SetEnabled(false);
    NpcHealth* health = enemy.GetComponent<NpcHealth>();
    EXPECT_TRUE(engine().RunUntil([&] { return health->dead(); }, 60 * 30));
}

// The hiding side of a long crate right in front of it: it walks straight into the crate, and
// its sideways steps are too short to take it round before the straight walk slides it back.
// With the near enemy dead the far one is beyond the distance it engages at, and neither
// moves, so only giving the point up ends the fight.
TEST_F(FightBehaviourTest, TheAutopilotGivesUpACoverPointItCannotReachAndFightsOn) {
    engine::GameObject& playerObject = Player({5.2f, 0, -12.4f});
    auto& autopilot = playerObject.AddComponent<Autopilot>();
    BuildCover({5, 0.6f, -14}, {6.0f, 1.2f, 2.4f}, nullptr, "Crate");
    engine::GameObject& near = NpcFacingOrigin({6, 0, -2}, "Near");
    engine::GameObject& far = NpcFacingOrigin({10.9f, 0, 16.7f}, "Far");
    for (engine::GameObject* npc : {&near, &far}) npc->GetComponent<NpcAi>()->SetEnabled(false);
    near.GetComponent<NpcHealth>()->hitPoints = 1.0f;
    NpcHealth* last = far.GetComponent<NpcHealth>();
    ASSERT_GT(glm::distance(playerObject.transform().position(), far.transform().position()), autopilot.engageDistance);
    const bool done = engine().RunUntil([&] { return last->dead(); }, 60 * 60);
    EXPECT_TRUE(done) << "still at " << playerObject.transform().position().x << ", "
                      << playerObject.transform().position().z;
}

}  // namespace
}  // namespace shooter_tests
