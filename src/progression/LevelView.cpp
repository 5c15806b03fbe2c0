/*
 * Runs the level buttons and the mission line above them. Awake turns the object's name into a
 * level, enabling compares it with the unlocked level, and a press passes an open level on to the
 * UI manager.
 */
#include "progression/LevelView.h"

#include <charconv>

#include "data/Profile.h"
#include "shell/AudioManager.h"
#include "shell/UIManager.h"

namespace progression {

using shell::AudioManager;
using shell::UIManager;

int LevelView::UnlockedLevel() {
    UIManager* ui = UIManager::SharedInstance();
    const int unlocked = ui ? ui->UnlockedLevelNumber() : 1;
    if (unlocked >= 1) return unlocked;
    // Every level would be locked, the first one too: the player could never play.
    static int warned = 1;
    // Each button asks for the level, so a bad value is logged once until a different bad one
    // appears. Starting at 1 works because no bad value equals 1.
    if (warned != unlocked) {
        warned = unlocked;
        engine::Debug::LogWarning("Stored unlocked level " + std::to_string(unlocked) + " is not a level; level 1 is open");
    }
    return 1;
}

void LevelView::Awake() {
    const std::string& name = gameObject().name();
    int parsed = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), parsed);
    // The whole name must be a number: "12" passes, while "12a" stops before the end and an empty
    // or overflowing name gives an error.
    if (error != std::errc() || end != name.data() + name.size() || parsed < 1) {
        engine::Debug::LogError("LevelView: the button name '" + name + "' is not a level number");
        parsed = 0;
    }
    levelNumber = parsed;
    button = GetComponent<engine::Button>();
}

void LevelView::OnEnable() {
    if (!labelled_ && levelNumberLabel) {
        labelled_ = true;
        levelNumberLabel->text = std::to_string(levelNumber);
    }
    UpdateLockedStatus();
}

void LevelView::UpdateLockedStatus() {
    // A button without a level of its own never opens.
    const bool locked = levelNumber < 1 || UnlockedLevel() < levelNumber;
    if (button) button->interactable = !locked;
    if (levelNumberLabel) levelNumberLabel->gameObject().SetActive(!locked);
}

std::string MissionProgressLabel::Line(int missionCounter, int numberOfLevels) {
    // Widened first, so that subtracting 1 cannot overflow even from the smallest int.
    const long long shown = static_cast<long long>(missionCounter) - 1;
    std::string line = "Mission : " + std::to_string(shown);
    // With 20 levels, counter 21 shows a plain 20, and counter 22 shows 21 with the addition.
    if (numberOfLevels >= 1 && shown > numberOfLevels)
        line += " (past level " + std::to_string(numberOfLevels) + ": each mission tougher)";
    return line;
}

void MissionProgressLabel::OnEnable() {
    UIManager* ui = UIManager::SharedInstance();
    if (label && ui) label->text = Line(Profile::Mission(), ui->numberOfLevels);
}

void LevelView::OnLevelSelected() {
    if (AudioManager* audio = AudioManager::SharedInstance()) audio->PlayLevelButtonSound();
    engine::Debug::Log("Level: " + std::to_string(levelNumber) + " is selected.");
    // Checked again here, so the press itself does not rely on the button's state; a locked level
    // gets the sound and the log line only.
    if (levelNumber < 1 || UnlockedLevel() < levelNumber) return;
    UIManager* ui = UIManager::SharedInstance();
    if (!ui) return;
    ui->SetCurrentSelectedLevel(levelNumber);
    ui->OnLevelsMenuNextClicked();
}

}  // namespace progression
