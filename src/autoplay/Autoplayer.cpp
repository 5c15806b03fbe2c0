#include "autoplay/Autoplayer.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "content/CrossPromoContent.h"
#include "content/Scenes.h"
#include "crosspromo/CrossPromoManager.h"
#include "crosspromo/views/CrossPromoListView.h"
#include "engine/Behaviour.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Raycast.h"
#include "engine/scene/Objects.h"
#include "data/Profile.h"
#include "mission/GamePlayController.h"
#include "progression/StoreView.h"
#include "platform/shooter/Autopilot.h"
#include "platform/shooter/PlayerController.h"
#include "shell/UIManager.h"

using shell::UIManager;
using data::Profile;
using mission::GamePlayController;
using progression::StockForCash;

namespace autoplay {

using content::MENU_SCENE;
using content::MISSION_SCENE;

namespace {

/// The kept menu controller's screens.
std::string Screen(const std::string& path) { return "UIManager/Canvas/" + path; }

/// The More Games list, kept under the cross-promotion manager; it comes up as the splash ends.
const std::string MORE_GAMES = "CrossPromoManager/CrossPromoMoreGames";

bool MoreGamesUp() {
    auto* promo = CrossPromoSDK::CrossPromoManager::SharedInstance();
    return promo && promo->IsMoreGamesDisplayed();
}

/// Something full-screen over the whole game: a shown ad's overlay covers every button, the More
/// Games list every button but its own (path: the button a press is for; empty: any).
bool Covered(const std::string& path = {}) {
    if (engine::Input::IsCovered()) return true;
    return MoreGamesUp() && !path.starts_with(MORE_GAMES + "/");
}

/// Presses the first of the buttons that can be pressed.
Autoplayer::Action PressFirst(std::vector<std::string> paths) {
    return [paths = std::move(paths)](Autoplayer& player, engine::Engine& engine) {
        for (const std::string& path : paths)
            if (Autoplayer::Press(path)(player, engine)) return true;
        return false;
    };
}

/// A tap on the first game of the More Games list, which opens its store page.
bool PressMoreGamesRow(Autoplayer& player, engine::Engine& engine) {
    auto* promo = CrossPromoSDK::CrossPromoManager::SharedInstance();
    auto* list = promo ? promo->ListView() : nullptr;
    if (!list || list->listItemViews.empty() || !list->listItemViews.front()) return false;
    return Autoplayer::Press(MORE_GAMES + "/Scroll/Content/" + list->listItemViews.front()->gameObject().name())(player, engine);
}

/// No grenade left and the cash for the store's pack: what sends a player to buy some.
bool OutOfGrenades(const Autoplayer&) {
    if (Profile::Grenades() > 0) return false;
    // The pack's price is on the store's item, open or not.
    UIManager* ui = UIManager::SharedInstance();
    engine::GameObject* store = ui ? ui->storeMenu.get() : nullptr;
    engine::Transform* item = store ? store->transform().Find("BuyGrenadesButton") : nullptr;
    auto* stock = item ? item->gameObject().GetComponent<StockForCash>() : nullptr;
    return stock && stock->pack.price >= 1 && Profile::Cash() >= stock->pack.price;
}

Autoplayer::Condition EveryThirdWin(bool third) {
    return [third](const Autoplayer& player) { return (player.stats().missionsPlayed() % 3 == 0) == third; };
}

}  // namespace

const char* Autoplayer::PhaseName(Phase phase) {
    switch (phase) {
        case Phase::Loading: return "a load";
        case Phase::Menu: return "a menu visit";
        case Phase::Mission: return "a mission";
    }
    return "a phase";
}

// Dialogs and popups first: while one shows, it is what the player answers.
// A row whose press is refused (its button is covered) lets the next rows try.
const std::vector<Autoplayer::Step>& Autoplayer::Steps() {
    static const std::vector<Step> steps = {
        // Over any scene: the More Games list, one game's store page, then on into the game.
        {"looking at more games", ANY_SCENE, MORE_GAMES + "/MoreGamesPanel", PressMoreGamesRow, {}, "more games row"},
        {"leaving more games", ANY_SCENE, MORE_GAMES + "/MoreGamesPanel", Press(MORE_GAMES + "/MoreGamesPanel/PlayButton")},
        // In the menus.
        {"claiming the welcome gift", MENU_SCENE, Screen("WelcomeDialog"), Press(Screen("WelcomeDialog/ClaimButton"))},
        {"answering the privacy question", MENU_SCENE, Screen("PrivacyPolicyDialog"),
         Press(Screen("PrivacyPolicyDialog/YesButton"))},
        {"watching a video for cash", MENU_SCENE, Screen("Popup"), Progression()},
        {"closing a popup", MENU_SCENE, Screen("Popup"), Press(Screen("Popup/Panel/LeftButton"))},
        {"staying in the game", MENU_SCENE, Screen("ExitDialog/NoButton"), Press(Screen("ExitDialog/NoButton"))},
        {"closing the daily reward", MENU_SCENE, "DailyRewards/RewardWindow", Press("DailyRewards/RewardWindow/CloseButton")},
        {"taking free coins", MENU_SCENE, Screen("StoreMenu"), Press(Screen("StoreMenu/FreeCoinsButton")), {}, "free coins"},
        {"taking grenades", MENU_SCENE, Screen("StoreMenu"), Press(Screen("StoreMenu/GrenadeItem")), {}, "grenades"},
        {"buying grenades", MENU_SCENE, Screen("StoreMenu/BuyGrenadesButton"), Press(Screen("StoreMenu/BuyGrenadesButton")),
         OutOfGrenades},
        {"looking round the store", MENU_SCENE, Screen("StoreMenu"), BackKey(Screen("StoreMenu/BackButton"))},
        // Once a run: another game of ours from a menu banner, and a look at the exit dialog's promotions.
        {"tapping a promoted game", MENU_SCENE, Screen("MainMenu"),
         PressFirst({Screen("MainMenu/PromoBanner1"), Screen("MainMenu/PromoBanner2")}), {}, "promotion"},
        {"thinking of leaving", MENU_SCENE, Screen("MainMenu"), Press(Screen("MainMenu/ExitButton")), {}, "exit dialog"},
        {"visiting the store", MENU_SCENE, Screen("MainMenu"), Press(Screen("MainMenu/StoreButton")), {}, "store"},
        {"going for grenades", MENU_SCENE, Screen("MainMenu"), Press(Screen("MainMenu/StoreButton")), OutOfGrenades},
        {"earning cash", MENU_SCENE, Screen("MainMenu"), Press(Screen("MainMenu/EarnCashButton")), {}, "video"},
        {"looking at the heroes", MENU_SCENE, Screen("MainMenu"), Press(Screen("MainMenu/HeroesButton")),
         [](const Autoplayer& player) { return player.progression_.WantsHeroScreen(); }},
        {"main menu", MENU_SCENE, Screen("MainMenu"), Press(Screen("MainMenu/PlayButton"))},
        {"choosing a hero", MENU_SCENE, Screen("UserHeroSelectionMenu"), Progression()},
        {"choosing a gun skin", MENU_SCENE, Screen("GunSkinStore"), Progression()},
        {"choosing a level", MENU_SCENE, Screen("LevelsMenu"),
         [](Autoplayer& player, engine::Engine& engine) {
             // The highest level open, as a player pushing on would.
             UIManager* ui = UIManager::SharedInstance();
             if (!ui) return false;
             const int level = std::clamp(ui->UnlockedLevelNumber(), 1, std::max(1, ui->numberOfLevels));
             return Press(Screen("LevelsMenu/Grid/" + std::to_string(level)))(player, engine);
         }},

        // In a mission.
        {"rating the game", MISSION_SCENE, "RateUs/RateUsDialog", Press("RateUs/RateUsDialog/RateButton")},
        {"result", MISSION_SCENE, Screen("LevelClearMenu"), CountResult(true)},
        {"result", MISSION_SCENE, Screen("LevelFailedMenu"), CountResult(false)},
        // Home every third mission, won or lost, to spend what was earned.
        {"result", MISSION_SCENE, Screen("LevelFailedMenu"), Press(Screen("LevelFailedMenu/MainMenuButton")),
         EveryThirdWin(true)},
        {"result", MISSION_SCENE, Screen("LevelFailedMenu"), Press(Screen("LevelFailedMenu/RestartButton"))},
        {"result", MISSION_SCENE, Screen("LevelClearMenu"), Press(Screen("LevelClearMenu/MainMenuButton")),
         EveryThirdWin(true)},
        {"result", MISSION_SCENE, Screen("LevelClearMenu"), Press(Screen("LevelClearMenu/PlayNextButton")),
         EveryThirdWin(false)},
        {"resuming", MISSION_SCENE, Screen("GamePausedMenu"), Press(Screen("GamePausedMenu/ResumeButton"))},
        {"pausing", MISSION_SCENE, "MissionHUD/PauseButton", Press("MissionHUD/PauseButton"), {}, "pause"},
        {"tutorial", MISSION_SCENE, "TutorialCanvas/PlayButton", Press("TutorialCanvas/PlayButton")},
        {"mission", MISSION_SCENE, "", TakeControls()},
    };
    return steps;
}

Autoplayer::Action Autoplayer::Progression() {
    return [](Autoplayer& player, engine::Engine& engine) {
        return player.progression_.Act(engine, [&](const std::string& path) { return Press(path)(player, engine); });
    };
}

bool Autoplayer::CanPress(const std::string& path) { return CanPress(path, engine::GameObject::Find(path)); }

bool Autoplayer::CanPress(const std::string& path, engine::GameObject* object) {
    if (!engine::SceneManager::ActiveSceneHasRunAFrame() || Covered(path)) return false;
    auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
    return button && engine::ReachableByTap(*button);
}

PathRef& Autoplayer::At(const std::string& path) { return pressed_.try_emplace(path, path).first->second; }

Autoplayer::Action Autoplayer::Press(std::string path) {
    return [path = std::move(path)](Autoplayer& player, engine::Engine&) {
        engine::GameObject* object = player.At(path).Active();
        if (!CanPress(path, object)) return false;
        if (!object->GetComponent<engine::Button>()->Click()) return false;
        player.Acted();
        return true;
    };
}

Autoplayer::Action Autoplayer::BackKey(std::string backButton) {
    return [backButton = std::move(backButton)](Autoplayer& player, engine::Engine& engine) {
        if (!CanPress(backButton, player.At(backButton).Active())) return false;
        engine.input().PressKey(engine::KeyCode::Escape);
        player.Acted();
        return true;
    };
}

Autoplayer::Action Autoplayer::CountResult(bool won) {
    return [won](Autoplayer& player, engine::Engine&) {
        const std::uint64_t mission = engine::SceneManager::ActiveSceneLoadedFrame();
        if (player.counted_ && player.countedMission_ == mission) return false;
        player.counted_ = true;
        player.countedMission_ = mission;
        (won ? player.stats_.missionsWon : player.stats_.missionsLost) += 1;
        player.Acted();  // a look at the score before pressing on
        return true;
    };
}

Autoplayer::Action Autoplayer::TakeControls() {
    return [](Autoplayer& self, engine::Engine&) {
        if (!engine::SceneManager::ActiveSceneHasRunAFrame()) return false;
        // Kept through a Ref; looked for again only once the player is gone.
        if (!self.player_) self.player_ = engine::FindObjectOfType<platform::shooter::PlayerController>();
        auto* player = self.player_.get();
        if (!player || !player->gameObject().activeInHierarchy()) return false;
        // The autopilot handed over last, still on this player, spares a search of its components every frame.
        if (auto* kept = self.autopilot_.get(); kept && &kept->gameObject() == &player->gameObject()) return false;
        if (player->GetComponent<platform::shooter::Autopilot>()) return false;
        self.autopilot_ = &player->gameObject().AddComponent<platform::shooter::Autopilot>();
        const GamePlayController* controller = GamePlayController::SharedInstance();
        self.fighting_ = controller && !controller->isTutorial;
        self.fightStartedAt_ = engine::Time::time();
        return true;
    };
}

Autoplayer::Autoplayer(int missions)
    : missions_(missions),
      loadingPanel_(Screen("LoadingPanel")),
      levelComplete_("MissionHUD/LevelComplete"),
      levelFailed_("MissionHUD/LevelFailed") {
    const auto& steps = Steps();
    for (std::size_t row = 0; row < steps.size(); ++row) {
        const Step& step = steps[row];
        showing_.emplace_back(step.showing);
        std::size_t same = 0;
        while (steps[same].showing != step.showing) ++same;
        screenOf_.push_back(same);
        int once = -1;
        if (step.once) {
            std::size_t first = 0;
            while (!steps[first].once || std::string_view(steps[first].once) != step.once) ++first;
            once = static_cast<int>(first);
        }
        onceOf_.push_back(once);
        if (step.scene == ANY_SCENE) anySceneRows_.push_back(row);
        else if (step.scene == MENU_SCENE) menuRows_.push_back(row);
        else if (step.scene == MISSION_SCENE) missionRows_.push_back(row);
    }
    done_.assign(steps.size(), 0);
}

// While the More Games list shows only its rows apply, otherwise only the scene's own; a row for
// any other scene never applies, as the loading check before keeps every other scene out.
const std::vector<std::size_t>& Autoplayer::RowsFor(bool moreGames, int scene) const {
    static const std::vector<std::size_t> none;
    if (moreGames) return anySceneRows_;
    return scene == MENU_SCENE ? menuRows_ : scene == MISSION_SCENE ? missionRows_ : none;
}

void Autoplayer::Acted() { nextActionAt_ = engine::Time::realtimeSinceStartup() + THINK_TIME; }

bool Autoplayer::Tick(engine::Engine& engine) {
    if (stats_.missionsPlayed() >= missions_) return false;
    const int scene = engine::SceneManager::ActiveSceneIndex();
    const bool loading = (scene != MENU_SCENE && scene != MISSION_SCENE) ||
                         !engine::SceneManager::ActiveSceneHasRunAFrame() || loadingPanel_.Active();
    phase_ = loading ? Phase::Loading : scene == MENU_SCENE ? Phase::Menu : Phase::Mission;
    // The More Games list covers whatever loads below it and is answered first, in any scene.
    const bool moreGames = MoreGamesUp() && !engine::Input::IsCovered();
    if (loading && !moreGames) {
        activity_ = "loading";
        return true;
    }
    if (fighting_ && scene == MISSION_SCENE &&
        (levelComplete_.Active() || levelFailed_.Active())) {
        // The banner is the end of the fight, as the player sees it.
        fighting_ = false;
        ++stats_.missionsFought;
        stats_.fightSeconds += engine::Time::time() - fightStartedAt_;
    }
    if (Covered() && !moreGames) {
        activity_ = "watching an ad";  // a player waits it out
        return true;
    }
    if (engine::Time::realtimeSinceStartup() < nextActionAt_) return true;
    const auto& steps = Steps();
    const std::vector<std::size_t>& rows = RowsFor(moreGames, scene);
    auto applies = [&](std::size_t row) {
        const Step& step = steps[row];
        if (Done(row)) return false;
        if (!step.showing.empty() && !showing_[row].Active()) return false;
        return !step.when || step.when(*this);
    };
    // A screen that came up by itself is taken in before anything on it is pressed.
    std::size_t first = 0;
    while (first < rows.size() && !applies(rows[first])) ++first;
    if (first < rows.size() && screenOf_[rows[first]] != lookingAt_) {
        lookingAt_ = screenOf_[rows[first]];
        Acted();
        return true;
    }
    for (std::size_t at = first; at < rows.size(); ++at) {
        const std::size_t row = rows[at];
        const Step& step = steps[row];
        // The first row was just found to apply, and nothing has acted since.
        if ((at != first && !applies(row)) || !step.act(*this, engine)) continue;
        activity_ = step.activity;
        if (onceOf_[row] >= 0) done_[static_cast<std::size_t>(onceOf_[row])] = 1;
        break;
    }
    return stats_.missionsPlayed() < missions_;
}

PhaseAllowance::PhaseAllowance(const Autoplayer& player, double limitSeconds, std::string clock)
    : limitSeconds_(limitSeconds),
      clock_(std::move(clock)),
      phase_(player.phase()),
      scene_(engine::SceneManager::ActiveSceneLoadedFrame()),
      results_(player.stats().missionsPlayed()),
      start_(engine::Time::realtimeSinceStartup()) {}

// Asked every frame: it makes no text, which only the one overrun of a run needs.
bool PhaseAllowance::Overrun(const Autoplayer& player) {
    const std::uint64_t scene = engine::SceneManager::ActiveSceneLoadedFrame();
    const int results = player.stats().missionsPlayed();
    if (player.phase() != phase_ || scene != scene_ || results != results_) {
        phase_ = player.phase();
        scene_ = scene;
        results_ = results;
        start_ = engine::Time::realtimeSinceStartup();
    }
    return engine::Time::realtimeSinceStartup() - start_ >= limitSeconds_;
}

std::string PhaseAllowance::Problem(const Autoplayer& player) const {
    return std::string(Autoplayer::PhaseName(phase_)) + " took longer than " +
           std::to_string(static_cast<long long>(limitSeconds_)) + " " + clock_ + " (mission " +
           std::to_string(results_ + 1) + ", " + player.activity() + ")";
}

}  // namespace autoplay
