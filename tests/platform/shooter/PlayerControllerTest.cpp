// The player controller's calls into the game (pause, heal, invulnerability,
// death) with their order and timing, and walking among obstacles.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Transform.h"
#include "platform/shooter/PlayerController.h"
#include "ShooterFixture.h"

using platform::shooter::PlayerController;

namespace shooter_tests {
namespace {

// Drives a player built by the fixture through frames and checks what it does to itself and to the
// game behind the hooks. Most tests edit `settings` before calling Player(), which builds from
// them, then set buttons or axes, let time run, and read the player's state and the counters of
// `game`. Buttons and axes stay as set until a test changes them, so a held input spans every
// frame run in between. The times waited lie just before and just after the moment a change is
// due.
class PlayerControllerTest : public ShooterTest {
protected:
    PlayerController& Controller(engine::GameObject& player) { return *player.GetComponent<PlayerController>(); }
};

TEST_F(PlayerControllerTest, PauseCallsTheGameWhileTimeRunsThenStopsTimeAndTheNextPressRestoresTheStoredScale) {
    settings.player.pauseTimeScale = 0.75f;
    Player();
    RunFrames(2);

    Press(PlayerController::PAUSE_BUTTON);
    EXPECT_EQ(game.pauses, 1);
    ASSERT_EQ(game.journal.size(), 1u);
    // The double writes down the time scale at the moment of the hook call, and std::to_string
    // prints six decimals. Were time stopped first, the entry would read "pause at scale
    // 0.000000".
    EXPECT_EQ(game.journal[0], "pause at scale 1.000000") << "the game hears of the pause before time stops";
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(engine::Cursor::visible());

    Press(PlayerController::PAUSE_BUTTON);
    EXPECT_EQ(game.pauses, 1) << "unpausing does not call the game";
    // Time ran at 1 before the pause, so 0.75 can only come from pauseTimeScale: what is restored
    // is the configured scale, not the one in force when the button went down.
    EXPECT_EQ(engine::Time::timeScale(), 0.75f);

    // Held down over many frames it is one press.
    Hold(PlayerController::PAUSE_BUTTON, true);
    // If each frame of the hold counted as a press, ten toggles would add five pauses and leave
    // time running at 0.75. One press adds a single pause and leaves it stopped.
    RunFrames(10);
    Hold(PlayerController::PAUSE_BUTTON, false);
    RunFrames(1);
    EXPECT_EQ(game.pauses, 2);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(PlayerControllerTest, PauseButtonDoesNothingWithThePauseHidesCursorSettingOff) {
    settings.player.pauseHidesCursor = false;
    Player();
    RunFrames(2);
    Press(PlayerController::PAUSE_BUTTON);
    EXPECT_EQ(game.pauses, 0);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(PlayerControllerTest, HealTakesOneAndRegeneratesForThreeSecondsAfterTheDelayUpToTheCap) {
    settings.player.regenerationCap = 80.0f;
    settings.player.regenerationRate = 10.0f;
    settings.player.regenerationDelay = 1.0f;
    game.heals = 1;
    auto& player = Controller(Player());
    RunFrames(2);
    player.ApplyDamage(50.0f, glm::vec3(0.0f));
    ASSERT_FLOAT_EQ(player.hitPoints, 50.0f);

    Hold(PlayerController::HEAL_BUTTON, true);
    RunFrames(1);
    Hold(PlayerController::HEAL_BUTTON, false);
    EXPECT_EQ(game.heals, 0);
    EXPECT_TRUE(player.regenerating());
    // The 3 s of a heal include the delay. Healing starts 1 s after the hit, so at 0.9 s nothing
    // has changed; at 2.0 s one second at 10 a second has given 60; the heal ends at 3 s with two
    // seconds' worth, 70. The tolerance of 0.5 allows for whole frames.
    RunSeconds(0.9);
    EXPECT_FLOAT_EQ(player.hitPoints, 50.0f) << "no healing within the delay since the last hit";
    RunSeconds(1.1);
    EXPECT_NEAR(player.hitPoints, 60.0f, 0.5f) << "rate x time once the delay has passed";
    RunSeconds(1.2);
    EXPECT_FALSE(player.regenerating()) << "a heal lasts 3 s";
    const float afterHeal = player.hitPoints;
    EXPECT_NEAR(afterHeal, 70.0f, 0.5f);
    // At 70 the player is still below the cap of 80, so it is the end of the heal and not the cap
    // that keeps the value still here.
    RunSeconds(1.0);
    EXPECT_FLOAT_EQ(player.hitPoints, afterHeal);

    // No heal left: holding the button does nothing.
    Hold(PlayerController::HEAL_BUTTON, true);
    RunSeconds(1.0);
    EXPECT_FALSE(player.regenerating());
    EXPECT_FLOAT_EQ(player.hitPoints, afterHeal);
}

TEST_F(PlayerControllerTest, HealStopsAtTheCapAndHoldingTheButtonTakesTheNextOnlyWhenRegenerationEnds) {
    settings.player.regenerationCap = 60.0f;
    settings.player.regenerationRate = 50.0f;
    settings.player.regenerationDelay = 0.0f;
    auto& player = Controller(Player());
    RunFrames(2);
    player.ApplyDamage(50.0f, glm::vec3(0.0f));

    Hold(PlayerController::HEAL_BUTTON, true);
    // From 50 to the cap of 60 takes 0.2 s at 50 a second, but reaching the cap does not end the
    // heal. Of the three in stock one is taken at once and the next only after 3 s, so the count
    // reads 2 at 1.0 s and 1 at 3.1 s.
    RunSeconds(1.0);
    EXPECT_EQ(game.heals, 2);
    EXPECT_FLOAT_EQ(player.hitPoints, 60.0f) << "never above the cap";
    RunSeconds(2.1);
    EXPECT_EQ(game.heals, 1) << "a second heal once the first one's 3 s are over";
}

TEST_F(PlayerControllerTest, InvulnerabilityIsTakenFromTheTutorialSwitchOneSecondAfterActivation) {
    for (bool tutorial : {true, false}) {
        SCOPED_TRACE(tutorial);
        game.tutorial = tutorial;
        engine::GameObject& object = Player();
        auto& player = Controller(object);
        // Starts from the opposite of the game's answer, so that the change at 1 s is visible. A
        // value that already matched would pass even if the game were not asked.
        player.invulnerable = !tutorial;
        RunSeconds(0.9);
        EXPECT_EQ(player.invulnerable, !tutorial) << "not before 1 s";
        RunSeconds(0.2);
        EXPECT_EQ(player.invulnerable, tutorial);

        player.ApplyDamage(30.0f, glm::vec3(0.0f));
        EXPECT_FLOAT_EQ(player.hitPoints, tutorial ? 100.0f : 70.0f);

        // Each activation asks again.
        game.tutorial = !tutorial;
        // Switching the object off and on starts the one-second wait again, and the flipped answer
        // of the game must replace the earlier one.
        object.SetActive(false);
        object.SetActive(true);
        RunSeconds(1.1);
        EXPECT_EQ(player.invulnerable, !tutorial);
        engine::Destroy(object);
    }
}

TEST_F(PlayerControllerTest, DeathFadesToBlackOverTheFadeTimeThenTellsTheGameOnce) {
    auto& player = Controller(Player());
    // Waits past the one-second reading of the tutorial switch, which is off here, so that
    // invulnerability is settled before the hits.
    RunSeconds(1.1);
    player.ApplyDamage(60.0f, glm::vec3(0.0f));
    player.ApplyDamage(60.0f, glm::vec3(0.0f));
    EXPECT_TRUE(player.dead());
    EXPECT_EQ(player.hitPoints, 0.0f);
    // The two hits add up to 120 against 100 hit points, and the value stops at 0. This third one
    // strikes a dead player and must not start a second fade, which would report a second loss.
    player.ApplyDamage(60.0f, glm::vec3(0.0f));

    // Half of the 1.2 s fade gives an alpha of 0.5. The next waits reach 1.15 s, still too early,
    // and 1.25 s, when the loss has been reported.
    RunSeconds(0.6);
    EXPECT_NEAR(player.fadeAlpha, 0.5f, 0.05f);
    EXPECT_EQ(game.losses, 0);
    RunSeconds(0.55);
    EXPECT_EQ(game.losses, 0) << "not before 1.2 s";
    RunSeconds(0.1);
    EXPECT_EQ(game.losses, 1);
    EXPECT_EQ(player.fadeAlpha, 1.0f);
    RunSeconds(3.0);
    EXPECT_EQ(game.losses, 1);

    // The dead do not heal.
    Hold(PlayerController::HEAL_BUTTON, true);
    RunFrames(5);
    EXPECT_EQ(game.heals, 3);
}

TEST_F(PlayerControllerTest, WalksAndTurnsFromTheAxesAndIsStoppedByObstacles) {
    auto& player = Controller(Player());
    platform::shooter::BuildObstacle(glm::vec3(0.0f, 1.0f, 5.0f), glm::vec3(4.0f, 2.0f, 1.0f));
    RunFrames(1);
    engine().input().SetAxis(PlayerController::MOVE_Y_AXIS, 1.0f);
    RunSeconds(3.0);
    const glm::vec3 stopped = player.transform().position();
    // The box is centred at z 5 and is 1 deep, so its near face is at 4.5. The player's position
    // is its middle, which therefore stops one radius short of that.
    EXPECT_NEAR(stopped.z, 4.5f - settings.player.radius, 0.01f) << "against the box's near face";
    EXPECT_NEAR(stopped.x, 0.0f, 1e-4f);

    // Turned right by 90 degrees, forward is +X and the walk is free again.
    engine().input().SetAxis(PlayerController::MOVE_Y_AXIS, 0.0f);
    // Ten frames at 9 make up the 90 degrees, one degree per unit and frame with these settings.
    // The walk axis is set to 0 first, because walking during the turn would move x away from
    // stopped.x, the base of the distance measured below.
    engine().input().SetAxis(PlayerController::LOOK_AXIS, 9.0f);
    RunFrames(10);
    engine().input().SetAxis(PlayerController::LOOK_AXIS, 0.0f);
    EXPECT_NEAR(player.forward().x, 1.0f, 1e-4f);
    engine().input().SetAxis(PlayerController::MOVE_Y_AXIS, 1.0f);
    RunSeconds(1.0);
    EXPECT_NEAR(player.transform().position().x - stopped.x, settings.player.moveSpeed, 0.1f);
}

// A trigger hears every body that enters it, once per entry.
class TriggerProbe : public engine::Behaviour {
public:
    int entered = 0;
    void OnTriggerEnter(engine::Collider&) override { ++entered; }
};

TEST_F(PlayerControllerTest, WalkingIntoATriggerRaisesOnTriggerEnterOncePerEntry) {
    Player();
    engine::GameObject& zone = platform::shooter::BuildObstacle(glm::vec3(0.0f, 1.0f, 3.0f), glm::vec3(1.0f, 2.0f, 1.0f));
    // BuildObstacle makes a box that blocks, as the walking test relies on. It becomes a trigger
    // before the first frame, so the player meets it only as one.
    zone.GetComponent<engine::BoxCollider>()->isTrigger = true;
    auto& probe = zone.AddComponent<TriggerProbe>();
    RunFrames(1);
    engine().input().SetAxis(PlayerController::MOVE_Y_AXIS, 1.0f);
    RunSeconds(2.0);
    EXPECT_EQ(probe.entered, 1) << "a trigger does not block, and is entered once while inside";
    RunSeconds(2.0);
    engine().input().SetAxis(PlayerController::MOVE_Y_AXIS, -1.0f);
    // The way back takes as long as the way out, 4 s, which brings the player to about its
    // starting point and so right through the zone, from z 3.5 to 2.5.
    RunSeconds(4.0);
    EXPECT_EQ(probe.entered, 2) << "walking back through is a new entry";
}

}  // namespace
}  // namespace shooter_tests
