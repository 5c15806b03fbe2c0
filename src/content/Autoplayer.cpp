/*
 * Acts as a player by finding named objects in the scene and clicking at most one button per tick,
 * until enough mission results have been counted. Tick deals with waiting, ads and the active
 * scene, then hands over to Menu or Mission, which choose the press from the screens that are
 * showing. They share nextActionAt_, which spaces actions out in unscaled time, and stats_, whose
 * total ends the run.
 */
#include "content/Autoplayer.h"
#include "engine/runtime/Engine.h"

#include <algorithm>

#include "engine/Behaviour.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "platform/shooter/Autopilot.h"
#include "platform/shooter/PlayerController.h"
#include "ads/AdsManager.h"
#include "content/Scenes.h"
#include "shell/UIManager.h"

namespace content {
namespace {

constexpr const char* SCREENS = "UIManager/Canvas/";

bool Showing(const std::string& screen) { return engine::GameObject::Find(SCREENS + screen) != nullptr; }

}  // namespace

// True only when the button exists and accepts the click. The pause starts on an accepted click
// alone, so after a refused one the next Tick looks at the screen again without waiting.
bool Autoplayer::Press(const std::string& path) {
    auto* object = engine::GameObject::Find(path);
    auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
    if (!button || !button->Click()) return false;
    nextActionAt_ = engine::Time::realtimeSinceStartup() + THINK_TIME;
    return true;
}

bool Autoplayer::Tick(engine::Engine& engine) {
    if (stats_.missionsPlayed() >= missions_) return false;
    // Still thinking counts as running: true keeps the caller ticking while nothing is pressed.
    if (engine::Time::realtimeSinceStartup() < nextActionAt_) return true;
    // A shown ad covers the screen: a player waits it out.
    if (auto* ads = AdsSDK::AdsManager::SharedInstance(); ads && ads->IsShowingAd()) {
        activity_ = "watching an ad";
        return true;
    }
    const int scene = engine::SceneManager::ActiveSceneIndex();
    if (scene == MENU_SCENE) Menu(engine);
    else if (scene == MISSION_SCENE) Mission(engine);
    else activity_ = "loading";
    return stats_.missionsPlayed() < missions_;
}

void Autoplayer::Menu(engine::Engine& engine) {
    UIManager* ui = UIManager::SharedInstance();
    if (!ui || Showing("LoadingPanel")) return;
    activity_ = "menu";
    const std::string screens = SCREENS;
    if (Showing("Popup")) {
        Press(screens + "Popup/Panel/LeftButton");
        return;
    }
    if (Showing("WelcomeDialog")) {
        Press(screens + "WelcomeDialog/ClaimButton");
        return;
    }
    if (Showing("PrivacyPolicyDialog")) {
        Press(screens + "PrivacyPolicyDialog/YesButton");
        return;
    }
    if (Showing("StoreMenu")) {
        // A look round the store, then the device's back key takes us home.
        engine.input().PressKey(engine::KeyCode::Escape);
        // The key does not go through Press, so the pause has to be set here.
        nextActionAt_ = engine::Time::realtimeSinceStartup() + THINK_TIME;
        return;
    }
    if (Showing("MainMenu")) {
        ++menuVisits_;
        if (!visitedStore_) {
            // Set before the press and whatever its outcome, so the store is tried once per
            // Autoplayer.
            visitedStore_ = true;
            Press(screens + "MainMenu/StoreButton");
        } else if (!watchedVideo_) {
            watchedVideo_ = true;  // once per session, for the cash
            Press(screens + "MainMenu/EarnCashButton");
        } else if (menuVisits_ <= 2) {
            Press(screens + "MainMenu/HeroesButton");  // the first time round: pick a hero first
        } else {
            Press(screens + "MainMenu/PlayButton");
        }
        return;
    }
    if (Showing("UserHeroSelectionMenu")) {
        Press(screens + "UserHeroSelectionMenu/NextButton");
        return;
    }
    if (Showing("GunSkinStore")) {
        Press(screens + "GunSkinStore/NextButton");
        return;
    }
    if (Showing("LevelsMenu")) {
        // The inner max keeps the upper bound at 1 or more, since clamp needs its bounds in order.
        // With 10 levels, an unlocked number of 12 picks Level10 and 0 picks Level1.
        const int level = std::clamp(ui->UnlockedLevelNumber(), 1, std::max(1, ui->numberOfLevels));
        Press(screens + "LevelsMenu/Grid/Level" + std::to_string(level));
    }
}

void Autoplayer::Mission(engine::Engine&) {
    UIManager* ui = UIManager::SharedInstance();
    if (!ui) return;
    if (engine::GameObject::Find("RateUs/RateUsDialog")) {
        // Rated once, on the first ask; after that the dialog does not come back.
        Press("RateUs/RateUsDialog/RateButton");
        return;
    }
    if (Showing("LevelClearMenu") || Showing("LevelFailedMenu")) {
        const bool won = Showing("LevelClearMenu");
        // A result screen stays up for many ticks. The first one counts it and pauses; later ones
        // press a button, and resultCounted_ stops a second count.
        if (!resultCounted_) {
            resultCounted_ = true;
            (won ? stats_.missionsWon : stats_.missionsLost) += 1;
            nextActionAt_ = engine::Time::realtimeSinceStartup() + THINK_TIME;
            return;
        }
        if (stats_.missionsPlayed() >= missions_) return;
        activity_ = "result";
        bool pressed = false;
        if (!won) pressed = Press(std::string(SCREENS) + "LevelFailedMenu/RestartButton");
        else if (stats_.missionsPlayed() % 3 == 0) pressed = Press(std::string(SCREENS) + "LevelClearMenu/MainMenuButton");
        else pressed = Press(std::string(SCREENS) + "LevelClearMenu/PlayNextButton");
        // Cleared only once a button took the click. After a refused press the same result is
        // still marked as counted and the press is tried again.
        if (pressed) resultCounted_ = false;
        return;
    }
    activity_ = "mission";
    // The tutorial ends when its play button appears and is pressed.
    if (engine::GameObject::Find("TutorialCanvas/PlayButton")) {
        activity_ = "tutorial";
        Press("TutorialCanvas/PlayButton");
        return;
    }
    auto* player = engine::FindObjectOfType<platform::shooter::PlayerController>();
    // The check keeps a player from getting a second Autopilot on later ticks, while a newly
    // created player gets its own.
    if (player && !player->GetComponent<platform::shooter::Autopilot>())
        player->gameObject().AddComponent<platform::shooter::Autopilot>();
}

}  // namespace content
