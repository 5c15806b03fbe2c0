// The tutorial's hint sequence and its end.
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "mission/TutorialController.h"
#include "support/EngineFixture.h"
#include "support/GameFixture.h"
#include "shell/UIManager.h"
#include "engine/scene/Objects.h"
#include "engine/scene/World.h"

using shell::UIManager;
using mission::TutorialController;
using content::GameData;

namespace {

// The hint sequence is tested at two levels. On the bare controller, Build wires a panel, the
// elements and a play button, StartTutorial begins the chain, and the tests step time and look at
// what is shown. In the whole game, the tests walk from the main menu into a mission, leave by the
// play button or the pause menu, and check that no tutorial object survives and whether the
// tutorial is still due. The stored "Tutorial" value links the two: 1, also the default the tests
// read, means due and 0 means done.
class Tutorial : public testing_support::EngineTest {
protected:
    // Makes one entry per delay, with the text "hint N" and an element of its own. Call it once
    // per engine and before StartTutorial, which works from this list.
    void Build(const std::vector<float>& delays) {
        auto& root = Make("Tutorial");
        tutorial = &root.AddComponent<TutorialController>();
        auto& panel = Make("HintPanel", &root);
        tutorial->txtTutorial = &panel.AddComponent<engine::Text>();
        tutorial->hintPanel = &panel;
        for (std::size_t i = 0; i < delays.size(); ++i) {
            auto& element = Make("Element" + std::to_string(i), &root);
            tutorial->tutorialObjects.push_back({"hint " + std::to_string(i), &element, delays[i]});
        }
        auto& play = Make("PlayButton", &root);
        // Starts hidden, so that seeing it later is the tutorial's doing.
        play.SetActive(false);
        tutorial->playButton = &play;
    }
    // A hidden panel reads as "-", whatever text its label still holds, so one comparison covers
    // both the text and whether it can be seen.
    std::string Hint() const { return tutorial->hintPanel->activeSelf() ? tutorial->txtTutorial->text : "-"; }
    bool PlayShown() const { return tutorial->playButton->activeSelf(); }

    TutorialController* tutorial = nullptr;
};

TEST_F(Tutorial, EachHintStaysForItsDelayAndTheLastEntryIsThePlayButtonsPlace) {
    // Changes fall at 3, 3 + 5 = 8 and 8 + 2 = 10 seconds. The moments below sit about a tenth of
    // a second on either side; the 9 of the last entry is never waited for, as the button is there
    // by 10.1.
    Build({3, 5, 2, 9});
    tutorial->StartTutorial();
    struct Moment {
        double at;
        const char* hint;
        bool play;
    };
    double now = 0;
    for (const Moment& m : {Moment{0.1, "hint 0", false}, Moment{2.9, "hint 0", false}, Moment{3.1, "hint 1", false},
                            Moment{7.9, "hint 1", false}, Moment{8.1, "hint 2", false}, Moment{10.1, "-", true},
                            Moment{30.0, "-", true}}) {
        // RunSeconds takes a length, not a time of day, so only the gap is run: from 2.9 to 3.1
        // that is 0.2.
        RunSeconds(m.at - now);
        now = m.at;
        EXPECT_EQ(Hint(), m.hint) << "at " << m.at;
        EXPECT_EQ(PlayShown(), m.play) << "at " << m.at;
    }
    EXPECT_TRUE(tutorial->tutorialObjects[2].animatingObject->activeSelf()) << "earlier elements stay on";
    EXPECT_FALSE(tutorial->tutorialObjects[3].animatingObject->activeSelf()) << "the fourth entry never shows";
}

TEST_F(Tutorial, OneOrTwoEntriesShowOneHintThenThePlayButton) {
    // With two entries the last is the button's place, so its 6 seconds do not count. A single
    // entry is still shown as a hint, and the button follows after its 2 seconds in both cases.
    for (const std::vector<float>& delays : {std::vector<float>{2}, std::vector<float>{2, 6}}) {
        TearDown();
        SetUp();
        Build(delays);
        tutorial->StartTutorial();
        RunSeconds(1.9);
        EXPECT_EQ(Hint(), "hint 0");
        RunSeconds(0.2);
        EXPECT_TRUE(PlayShown()) << delays.size() << " entries";
    }
}

TEST_F(Tutorial, NoHintsAtAllLeaveJustThePlayButton) {
    Build({});
    tutorial->StartTutorial();
    // No frame has run yet: with an empty list the button must appear within StartTutorial itself.
    EXPECT_TRUE(PlayShown());
}

TEST_F(Tutorial, EndingItStoresThatItIsDone) {
    Build({1, 1});
    tutorial->StartTutorial();
    RunSeconds(1.1);
    tutorial->EndTutorial();
    // The fallback is 1, so 0 can only come from a value that EndTutorial stored.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Tutorial", 1), 0);
    EXPECT_FALSE(PlayShown());
}

// Through the game's scenes: the tutorial's interface is the mission's, and
// both ways out of it leave nothing of it behind.
class TutorialInTheGame : public testing_support::GameTest {
protected:
    void ChangeData(GameData& data) override { data.configuration["isCrossPromoEnabled"] = false; }
    // The order matters: the menu must be loaded and its first dialogs answered before a mission
    // can be started from it. A failed ASSERT here makes the test framework skip the test body.
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(RunUntilScene(content::MENU_SCENE, 6.0));
        RunFrames(1);
        ASSERT_TRUE(AnswerFirstStartDialogs());
    }
    static std::string Screen(const std::string& path) { return "UIManager/Canvas/" + path; }
    void EnterMission() { ASSERT_TRUE(PlayFromMainMenu()); }
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but carries on
    // with its next line.
    void BackToTheMenu(const std::string& button) {
        ASSERT_TRUE(Tap(Screen(button)));
        ASSERT_TRUE(RunUntilScene(content::MENU_SCENE, 2.0));
        RunFrames(2);
    }
    /// Anything of the tutorial still alive, shown or not.
    static bool AnyTutorialLeft() {
        if (TutorialController::SharedInstance()) return true;
        // The roots are walked one by one so that a canvas that is merely hidden counts as left
        // over too.
        for (const engine::GameObject* root : engine::CurrentWorld().roots())
            if (root->name() == "TutorialCanvas") return true;
        return engine::GameObject::Find("HintPanel") || engine::GameObject::Find("MoveStick");
    }
    static bool Active(const char* path) { return engine::GameObject::Find(path) != nullptr; }
};

TEST_F(TutorialInTheGame, FinishingItLeavesNoHintOverTheMenuOrTheNextMission) {
    EnterMission();
    ASSERT_TRUE(Active("TutorialCanvas/HintPanel"));
    EXPECT_FALSE(Active("MissionHUD/GrenadeCountText")) << "hidden while the tutorial runs";
    // A limit in real time: should the button never come, the loop still ends and the Tap after it
    // reports the failure.
    const double until = engine::Time::realtimeSinceStartup() + 60.0;
    while (!Active("TutorialCanvas/PlayButton") && engine::Time::realtimeSinceStartup() < until) RunFrames(10);
    ASSERT_TRUE(Tap("TutorialCanvas/PlayButton"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Tutorial", 1), 0);
    RunSeconds(3.5);
    ASSERT_TRUE(Active(Screen("LevelClearMenu").c_str()));
    BackToTheMenu("LevelClearMenu/MainMenuButton");
    EXPECT_FALSE(AnyTutorialLeft());

    EnterMission();
    EXPECT_FALSE(Active("TutorialCanvas")) << "a normal mission shows no part of the tutorial";
    EXPECT_TRUE(Active("MissionHUD/GrenadeCountText"));
}

TEST_F(TutorialInTheGame, LeavingItThroughThePauseMenuStopsItAndKeepsItDue) {
    EnterMission();
    ASSERT_TRUE(Active("TutorialCanvas/HintPanel"));
    // Taken before leaving, so that the comparison below shows that breaking off the tutorial pays
    // nothing.
    const int cash = engine::PlayerPrefs::GetInt("_cash", 0);
    UIManager::SharedInstance()->OnPauseGameClicked();
    BackToTheMenu("GamePausedMenu/MainMenuButton");
    EXPECT_FALSE(AnyTutorialLeft());
    RunSeconds(60);  // longer than every hint together: a chain left running would have reached its play button
    EXPECT_FALSE(AnyTutorialLeft());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Tutorial", 1), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("_cash", 0), cash);

    EnterMission();
    EXPECT_TRUE(Active("TutorialCanvas/HintPanel")) << "the next mission starts the tutorial again";
    // The sequence begins again at its first hint and does not resume where it was left.
    EXPECT_EQ(TutorialController::SharedInstance()->currentStep, 0);
}

}  // namespace
