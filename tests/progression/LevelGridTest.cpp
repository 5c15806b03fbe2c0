// The level grid: buttons named by their level, the lock from the unlocked
// level refreshed each time the grid is shown, and choosing a level.
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "progression/LevelView.h"
#include "ProgressionFixture.h"

using engine::PlayerPrefs;
using progression::LevelView;
using progression::MissionProgressLabel;

namespace progression_tests {
namespace {

// Walks the menu to the level grid as a player would and compares its buttons with the unlocked
// level. The locks are worked out when the grid is shown, so a test sets the unlocked level before
// OpenGrid, or closes the grid and shows it again. Buttons are found by this path plus their level
// number, and their state is read from the LevelView on each.
constexpr const char* GRID = "UIManager/Canvas/LevelsMenu/Grid/";

class LevelGrid : public ProgressionTest {
protected:
    void OpenGrid() {
        OpenSkinScreen();
        Press(std::string(SKINS) + "NextButton");
        ASSERT_TRUE(Shown("UIManager/Canvas/LevelsMenu"));
    }
    // Back leads to the gun-skin screen, not the main menu, so the tests reopen the grid with that
    // screen's NextButton alone.
    void CloseGrid() { Press("UIManager/Canvas/LevelsMenu/BackButton"); }
    // The grid must be open and the level must have a button, since the result of the search is
    // used unchecked.
    LevelView& View(int level) {
        return *engine::GameObject::Find(GRID + std::to_string(level))->GetComponent<LevelView>();
    }
    /// Levels whose button takes a press and shows its number.
    std::vector<int> OpenLevels() {
        std::vector<int> open;
        for (int level = 1; level <= ui->numberOfLevels; ++level) {
            LevelView& view = View(level);
            EXPECT_EQ(view.levelNumber, level);
            const bool interactable = view.button->interactable;
            // A locked button hides its number, so the label's visibility has to agree with the
            // lock on every level.
            EXPECT_EQ(view.levelNumberLabel->gameObject().activeSelf(), interactable) << "level " << level;
            if (interactable) open.push_back(level);
        }
        return open;
    }
};

// Past the last level the missions go on there, tougher each time: the grid's line says so.
TEST_F(LevelGrid, TheGridsLineSaysWhereThePlayerIsPastTheLastLevelToo) {
    struct Case {
        int counter, levels;
        const char* line;
    };
    // The counter runs one ahead of the mission shown: 41 of 40 levels still reads 40, and 42 is
    // the first to read as past the end. The largest int and 0 check the subtraction at its edges.
    for (const Case& c : {Case{3, 40, "Mission : 2"}, Case{41, 40, "Mission : 40"},
                          Case{42, 40, "Mission : 41 (past level 40: each mission tougher)"},
                          Case{2147483647, 40, "Mission : 2147483646 (past level 40: each mission tougher)"},
                          Case{0, 40, "Mission : -1"}}) {
        EXPECT_EQ(MissionProgressLabel::Line(c.counter, c.levels), c.line);
    }
    PlayerPrefs::SetInt("_Mission", ui->numberOfLevels + 6);
    OpenGrid();
    EXPECT_EQ(Label("UIManager/Canvas/LevelsMenu/MissionProgress"),
              MissionProgressLabel::Line(ui->numberOfLevels + 6, ui->numberOfLevels));
}

TEST_F(LevelGrid, AFreshProfileOpensOnlyLevelOneAndTheGridFollowsTheUnlockedLevel) {
    // The literal 40s below rely on this count.
    ASSERT_EQ(ui->numberOfLevels, 40);
    OpenGrid();
    EXPECT_EQ(OpenLevels(), std::vector<int>{1});
    EXPECT_EQ(View(1).levelNumberLabel->text, "1");
    EXPECT_EQ(View(40).levelNumberLabel->text, "40");

    ui->SetUnlockedLevelNumber(3);
    EXPECT_EQ(OpenLevels(), std::vector<int>{1}) << "the grid is refreshed when it is shown, not before";
    CloseGrid();
    Press(std::string(SKINS) + "NextButton");
    EXPECT_EQ(OpenLevels(), (std::vector<int>{1, 2, 3}));

    CloseGrid();
    // The unlocked level is still 3, so the other 37 levels open through the switch alone.
    ui->debug = true;
    Press(std::string(SKINS) + "NextButton");
    EXPECT_EQ(OpenLevels().size(), 40u) << "the debug switch opens every level";
}

TEST_F(LevelGrid, ALockedButtonPlaysItsSoundAndLogsAndChangesNothingElse) {
    OpenGrid();
    testing_support::TraceCapture trace;
    // No button in the grid stands for level 0, so any selection would show as a change.
    ui->SetCurrentSelectedLevel(0);
    EXPECT_FALSE(View(7).button->Click()) << "a tap does not reach a locked button";
    // Calls the handler directly, past the button's own refusal, to prove that it checks the lock
    // itself.
    View(7).OnLevelSelected();
    RunFrames(2);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Message, "Level: 7 is selected."));
    // Exactly one sound: the refused Click above made none.
    ASSERT_EQ(trace.OfKind("audio").size(), 1u);
    EXPECT_EQ(trace.OfKind("audio")[0]["clip"], "level_button");
    EXPECT_EQ(ui->CurrentSelectedLevel(), 0);
    EXPECT_TRUE(Shown("UIManager/Canvas/LevelsMenu"));
    EXPECT_TRUE(trace.OfKind("scene").empty());
}

TEST_F(LevelGrid, TheHighestUnlockedLevelStartsTheMission) {
    // Level 5 is both unlocked and pressed, so the limit includes the unlocked level itself.
    ui->SetUnlockedLevelNumber(5);
    OpenGrid();
    Press(std::string(GRID) + "5");
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Message, "Level: 5 is selected."));
    EXPECT_EQ(ui->CurrentSelectedLevel(), 5);
    EXPECT_TRUE(RunUntilScene(content::MISSION_SCENE, 2.0));
}

TEST_F(LevelGrid, AStoredUnlockedLevelBelowOneStillOpensLevelOne) {
    // Written straight to the preferences, past the UI manager's setter, as a damaged profile
    // would hold it.
    PlayerPrefs::SetInt("_lvlUnlocked", -4);
    OpenGrid();
    EXPECT_EQ(OpenLevels(), std::vector<int>{1});
    EXPECT_FALSE(log_.Texts(engine::LogLevel::Warning).empty());
}

TEST_F(LevelGrid, AButtonWhoseNameIsNoLevelIsReportedAndNeverOpens) {
    auto& object = Make("Level7");
    // Inactive while the component is added, so the view first becomes active with its object
    // complete.
    object.SetActive(false);
    auto& view = object.AddComponent<LevelView>();
    object.SetActive(true);
    // The name must be the number alone; the 7 in "Level7" is not picked out, and 0 stands for no
    // level.
    EXPECT_EQ(view.levelNumber, 0);
    bool named = false;
    for (const std::string& error : Errors()) named = named || error.find("'Level7'") != std::string::npos;
    EXPECT_TRUE(named);
    view.OnLevelSelected();
    EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), content::MENU_SCENE);
}

}  // namespace
}  // namespace progression_tests
