// The mission timer and the session clock: the timer's label, its single
// loss when it passes below 0 (and none when it lands on 0 or never started),
// and which of them stops while the game is paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/scene/SceneManager.h"
#include "mission/GamePlayController.h"
#include "shell/SessionTime.h"
#include "shell/TimeController.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "shell/UIManager.h"
#include "support/EngineFixture.h"
#include "support/GameFixture.h"

using shell::SessionTime;
using shell::TimeController;
using shell::UIManager;
using mission::GamePlayController;
using content::GameData;

namespace {

// Fractions are dropped, not rounded, and seconds are not padded: 125.7 gives 125 whole seconds,
// so 2:5. Minutes never roll over into hours: 7265 is 121 * 60 + 5, so 121:5.
TEST(TimerLabel, ShowsWholeMinutesAndSecondsOfTheTimeLeftAndTheAllowance) {
    struct Case {
        float left;
        int total;
        const char* label;
    };
    const Case cases[] = {
        {125.7f, 300, "2:5/5:0"},    {0.0f, 0, "0:0/0:0"},        {59.999f, 90, "0:59/1:30"},
        {60.0f, 90, "1:0/1:30"},     {3599.9f, 3600, "59:59/60:0"}, {0.5f, 5, "0:0/0:5"},
        {7265.0f, 7265, "121:5/121:5"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeController::FormatTimer(c.left, c.total), c.label) << c.left;
}

// One sixtieth needs eight significant digits to name its float, and a million must not turn into
// 1e+06.
TEST(SessionClockLabel, IsTheShortestDecimalOfTheFloatWithoutAnExponent) {
    EXPECT_EQ(SessionTime::FormatSeconds(0.0f), "0");
    EXPECT_EQ(SessionTime::FormatSeconds(2.5f), "2.5");
    EXPECT_EQ(SessionTime::FormatSeconds(1.0f / 60.0f), "0.016666668");
    EXPECT_EQ(SessionTime::FormatSeconds(1000000.0f), "1000000");
}

// Starts in the mission scene; the empty scene 1 exists so that a test can leave it. The three
// pointers are filled by the mission's builder and must not be followed once that scene is
// unloaded.
class Timer : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine().scenes().Register(1, "Menu", [] {});
        engine().scenes().Register(2, "Mission", [this] {
            controller = &Make("GamePlayController").AddComponent<GamePlayController>();
            auto& hud = Make("Timer");
            label = &hud.AddComponent<engine::Text>();
            timer = &hud.AddComponent<TimeController>();
            timer->timerText = label;
        });
        engine().LoadFirstScene(2);
    }
    // Counts losses by the controller's exact log line. The count runs over the whole test unless
    // the log is cleared, which is why a second loss later reads as 2.
    std::size_t Losses() const {
        std::size_t losses = 0;
        for (const auto& text : log_.Texts(engine::LogLevel::Message))
            if (text == GamePlayController::LOSE_LOG) ++losses;
        return losses;
    }

    GamePlayController* controller = nullptr;
    TimeController* timer = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(Timer, RunsDownAndLosesTheMissionOnceWhenItPassesBelowZero) {
    timer->StartTimer(90);
    // 90 - 29.5 leaves 60.5 seconds, shown as 1:0; the next 60.4 seconds leave about 0.1, still
    // above zero.
    RunSeconds(29.5);
    EXPECT_EQ(label->text, "1:0/1:30");
    RunSeconds(60.4);
    EXPECT_EQ(Losses(), 0u) << "a tenth of a second left";
    EXPECT_FALSE(timer->isTimeOver);
    RunSeconds(0.2);
    EXPECT_EQ(label->text, "0:0/1:30");
    EXPECT_TRUE(timer->isTimeOver);
    // The last step overshoots zero, yet the remaining time is set to exactly 0 and not left
    // negative.
    EXPECT_EQ(timer->levelTimer, 0.0f);
    EXPECT_EQ(Losses(), 1u);
    RunSeconds(10);
    EXPECT_EQ(Losses(), 1u) << "once, not every frame";
    EXPECT_EQ(label->text, "0:0/1:30");

    // StartTimer has to clear isTimeOver, or the second run could not report its own loss.
    timer->StartTimer(1);
    EXPECT_FALSE(timer->isTimeOver);
    RunSeconds(1.1);
    EXPECT_EQ(Losses(), 2u) << "a restarted timer can run out again";
}

TEST_F(Timer, LandingExactlyOnZeroOrNeverStartingEndsNothing) {
    RunSeconds(2);
    EXPECT_EQ(label->text, "0:0/0:0") << "never started";

    timer->totalTime = 5;
    // Set directly so that one frame's subtraction gives exactly 0.0f. Zero is not below zero, so
    // no loss follows, and the three seconds after it show that a timer resting at 0 is not
    // counted down any further.
    timer->levelTimer = static_cast<float>(FRAME_TIME);  // exactly one frame's scaled time
    RunFrames(1);
    EXPECT_EQ(timer->levelTimer, 0.0f);
    RunSeconds(3);
    EXPECT_FALSE(timer->isTimeOver);
    EXPECT_EQ(label->text, "0:0/0:5");
    EXPECT_EQ(Losses(), 0u);
}

// The label is written only when its text would change, yet always shows the time left: after a
// new allowance within the same second, a text written over it, and a label swapped for another.
TEST_F(Timer, TheLabelAlwaysShowsTheTimeLeftThoughItIsWrittenOnlyOnChange) {
    // After one frame about 89.98 seconds are left, which already shows as 1:29.
    timer->StartTimer(90);
    RunFrames(1);
    EXPECT_EQ(label->text, "1:29/1:30");
    // Only the allowance changes here, so a check that compared just the whole seconds left would
    // keep the old label.
    timer->totalTime = 95;
    RunFrames(1);
    EXPECT_EQ(label->text, "1:29/1:35") << "a new allowance, the same second left";
    // The new text has to be compared with what the label holds now; a remembered last text would
    // still match and leave the foreign one standing.
    label->text = "written by someone else";
    RunFrames(1);
    EXPECT_EQ(label->text, "1:29/1:35");
    auto& other = Make("OtherLabel").AddComponent<engine::Text>();
    timer->timerText = &other;
    RunFrames(1);
    EXPECT_EQ(other.text, "1:29/1:35");
    // Four frames have run since the start, leaving about 89.93 seconds; two seconds more make it
    // 87.93, so 1:27.
    RunSeconds(2);
    EXPECT_EQ(other.text, "1:27/1:35");
}

TEST_F(Timer, PauseFreezesTheMissionTimerButNotTheSessionClock) {
    auto& clockLabel = Make("SessionLabel").AddComponent<engine::Text>();
    auto& clock = Make("SessionTime").AddComponent<SessionTime>();
    clock.sessionTime = &clockLabel;
    timer->StartTimer(90);
    RunSeconds(1);
    const float left = timer->levelTimer;
    // At scale 0 the mission timer gets no scaled time, but RunSeconds still advances the real
    // time that the session clock shows: 1 second before the pause and 5 during it make about 6.
    // The tolerance of 0.05 is three frames.
    engine().SetTimeScale(0);
    RunSeconds(5);
    EXPECT_EQ(timer->levelTimer, left);
    EXPECT_EQ(clockLabel.text, SessionTime::FormatSeconds(static_cast<float>(engine::Time::realtimeSinceStartup())));
    EXPECT_NEAR(std::stof(clockLabel.text), 6.0f, 0.05f);
    engine().SetTimeScale(1);
    RunSeconds(1);
    EXPECT_LT(timer->levelTimer, left);
}

TEST_F(Timer, TheFirstLiveTimerStaysRegisteredAndALaterOneIsNotDestroyed) {
    RunFrames(1);
    ASSERT_EQ(TimeController::SharedInstance(), timer);
    auto& second = Make("SecondTimer").AddComponent<TimeController>();
    // The later timer neither takes over the shared instance nor is removed as a duplicate; it
    // counts on its own.
    EXPECT_EQ(TimeController::SharedInstance(), timer);
    EXPECT_FALSE(second.gameObject().isDestroyed());
    second.StartTimer(10);
    RunSeconds(1);
    EXPECT_LT(second.levelTimer, 10.0f) << "it runs all the same";

    // The load is asynchronous, so a few frames are run before checking that the registration was
    // cleared. With no live timer registered, the next one created takes the place.
    engine::SceneManager::LoadSceneAsync(1);
    RunFrames(3);
    EXPECT_EQ(TimeController::SharedInstance(), nullptr) << "the mission's timer went with its scene";
    auto& third = Make("ThirdTimer").AddComponent<TimeController>();
    EXPECT_EQ(TimeController::SharedInstance(), &third);
}

TEST_F(Timer, TheSessionClockSurvivesSceneLoads) {
    auto& clockObject = Make("SessionTime");
    auto& clockLabel = clockObject.AddComponent<engine::Text>();
    clockObject.AddComponent<SessionTime>().sessionTime = &clockLabel;
    const engine::Ref<engine::GameObject> kept(&clockObject);
    engine::SceneManager::LoadSceneAsync(1);
    RunSeconds(2);
    ASSERT_EQ(engine::SceneManager::ActiveSceneIndex(), 1);
    // The Ref tells whether the clock's object outlived the load; clockLabel is a plain reference
    // and may be read only after this check.
    ASSERT_TRUE(kept);
    EXPECT_EQ(clockLabel.text, SessionTime::FormatSeconds(static_cast<float>(engine::Time::realtimeSinceStartup())));
}

// As the game's scenes place them: the timer in the mission's HUD, the clock
// from the splash on, each showing in the log where a player would look.
class TimerAndClockInTheGame : public testing_support::GameTest {
protected:
    void ChangeData(GameData& data) override { data.configuration["isCrossPromoEnabled"] = false; }
    // A path that finds no object gives a marker text instead of a crash. The marker is no number,
    // so std::stof would throw on it; the test rules it out before converting.
    static std::string Label(const char* path) {
        auto* object = engine::GameObject::Find(path);
        return object ? object->GetComponent<engine::Text>()->text : "<missing>";
    }
};

TEST_F(TimerAndClockInTheGame, TheTimerRunsInTheMissionAndTheClockThroughEveryScene) {
    RunFrames(2);
    const std::string atSplash = Label("SessionClock/SessionTimeText");
    ASSERT_NE(atSplash, "<missing>") << "the clock is there from the splash";
    engine::PlayerPrefs::SetInt("Tutorial", 0);
    ASSERT_TRUE(RunUntilScene(content::MENU_SCENE, 6.0));
    RunFrames(1);
    ASSERT_TRUE(AnswerFirstStartDialogs());
    ASSERT_TRUE(PlayFromMainMenu());

    ASSERT_NE(TimeController::SharedInstance(), nullptr);
    EXPECT_EQ(Label("MissionHUD/TimerText"), "0:0/0:0") << "never started, so never counting";
    const std::string inMission = Label("SessionClock/SessionTimeText");
    EXPECT_GT(std::stof(inMission), std::stof(atSplash)) << "kept across the loads and still counting";

    WaitOutAd();
    // Read after any ad has gone, because the clock keeps running under it. ClickButton is used
    // below instead of Tap, since Tap may run frames before the press and the logged time would
    // then differ from this text.
    const std::string beforePause = Label("SessionClock/SessionTimeText");
    log_.Clear();
    ASSERT_TRUE(ClickButton("MissionHUD/PauseButton"));
    const auto messages = log_.Texts(engine::LogLevel::Message);
    EXPECT_NE(std::find(messages.begin(), messages.end(), std::string(UIManager::SESSION_CLOCK_LOG) + beforePause),
              messages.end());
    const std::string paused = Label("SessionClock/SessionTimeText");
    RunSeconds(1.0);
    EXPECT_GT(std::stof(Label("SessionClock/SessionTimeText")), std::stof(paused)) << "the clock ignores the pause";
    ASSERT_TRUE(Tap("UIManager/Canvas/GamePausedMenu/ResumeButton"));

    log_.Clear();
    // The loss is triggered directly, as a timer that never started cannot cause one; the log must
    // then carry the timer's unstarted label.
    GamePlayController::SharedInstance()->OnGameLose();
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Message, std::string(GamePlayController::TIMER_LOG) + "0:0/0:0"));
}

}  // namespace
