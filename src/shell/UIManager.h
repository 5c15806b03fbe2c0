// The menu and screen controller: owns every screen, the player profile
// properties and the scene loader. Created with the menu scene and kept for
// the rest of the run; the menu scene's later copies destroy themselves.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/scene/Resources.h"
#include "engine/image/Texture2D.h"
#include "engine/ui/Text.h"
#include "engine/core/Messages.h"
#include "engine/core/Routine.h"
#include "engine/scene/Transform.h"
#include "shell/CurrencyFormat.h"

namespace ui {
class ExitDialog;
class PrivacyPolicyDialog;
class WelcomeDialog;
}

namespace shell {

class UIManager : public engine::Behaviour {
public:
    static UIManager* SharedInstance();
    /// Registers this controller as the shared one, kept for the run; false when another
    /// one is alive, in which case this one's object is already destroyed. The menu scene
    /// calls it before building the screens under the controller, so a later menu load's
    /// copy goes before it builds or touches any screen. Awake calls it again (no change).
    bool ClaimSharedInstance();

    // Profile (every read goes to the store; nothing is cached).
    int PlayerCash() const;
    void SetPlayerCash(int value);
    int UnlockedLevelNumber() const;
    /// Stores the level and moves the mission counter with it, whatever debug says.
    void SetUnlockedLevelNumber(int value);
    int CurrentSelectedHero() const;
    void SetCurrentSelectedHero(int value);
    int CurrentSelectedHeroSkin() const;
    void SetCurrentSelectedHeroSkin(int value);
    int CurrentSelectedLevel() const { return currentSelectedLevel_; }
    void SetCurrentSelectedLevel(int value) { currentSelectedLevel_ = value; }
    void UpdatePlayerCashText(int val);

    // Scene loader.
    using SceneLoaded = std::function<void()>;
    void LoadSceneAsync(const std::string& sceneName, SceneLoaded OnSceneLoaded);
    void LoadSceneAsync(int sceneBuildIndex, SceneLoaded OnSceneLoaded);
    void ShowLoadingPanel();
    void HideLoadingPanel();

    // Main menu and selection screens.
    void OnMainMenuPlayNextClicked();
    void OnUserHeroSelectionNextClicked();
    void OnLevelsMenuNextClicked();
    void OnMainMenuStoreClicked();
    void OnMainMenuMoreGamesClicked();
    void OnMainMenuEarnCashClicked();
    void OnMainMenuLikeUsClicked();
    void OnMainMenuRateUsClicked();
    void OnMainMenuExitClicked();
    void OnMainMenuRewardClicked();
    void ToggleExitDialog();
    void OnPrivacyPolicyClicked();
    void OnMenuBackClicked();
    void OnGetCash();
    void OnGetSurpriseCash();
    /// Builds one button per level from levelButton under levelsParent (a scene-building step).
    void InitLevels();

    // Mission screens.
    void OnPauseGameClicked();
    void OnPauseMenuResumeClicked();
    void ToggleGamePause();
    void ShowLevelClear();
    void ShowLevelFailed();
    void OnLevelRestartClicked();
    void OnLevelClearPlayNextClicked();
    void OnMainMenuClicked();

    using PopupCallback = std::function<void(engine::GameObject& popup)>;
    /// Fills the one popup and pushes it over the current screen.
    void ShowPopup(const std::string& heading, const std::string& body, const std::string& buttonTitle1,
                   PopupCallback buttonClickEvent1, const std::string& buttonTitle2, PopupCallback buttonClickEvent2,
                   const std::string& buttonTitle3, PopupCallback buttonClickEvent3);

    void Awake() override;
    void Start() override;
    const engine::MessageTable* Messages() const override;

    // Scene settings.
    bool debug = false;
    int numberOfLevels = 0;
    std::vector<engine::Ref<engine::Text>> playerCashText;
    std::vector<std::shared_ptr<engine::Texture2D>> gunnTextures;
    /// The level grid's button template (a Button with a "Text" child) and the grid it fills.
    const engine::Template* levelButton = nullptr;
    engine::Ref<engine::Transform> levelsParent;
    /// The device's culture for money; United States English unless the settings say otherwise.
    CurrencyCulture culture;

    /// The maker's social page, a setting of the build.
    std::string socialPageURL;

    // Screens.
    engine::Ref<engine::GameObject> mainMenu;
    engine::Ref<engine::GameObject> userHeroSelectionMenu;
    engine::Ref<engine::GameObject> gunSkinStore;
    engine::Ref<engine::GameObject> storeMenu;
    engine::Ref<engine::GameObject> popupGO;
    engine::Ref<ui::PrivacyPolicyDialog> privacyPopup;
    engine::Ref<ui::WelcomeDialog> welcomePopup;
    engine::Ref<ui::ExitDialog> exitPopup;
    engine::Ref<engine::GameObject> gamePausedMenu;
    engine::Ref<engine::GameObject> levelClearMenu;
    engine::Ref<engine::GameObject> levelFailedMenu;
    engine::Ref<engine::GameObject> gamePlayMenu;
    engine::Ref<engine::GameObject> loadingPanel;

    static constexpr int MENU_SCENE = 1;
    static constexpr int MISSION_SCENE = 2;
    static constexpr int GET_CASH_REWARD = 150;
    /// Followed by the session clock's label, when the game is paused.
    static constexpr const char* SESSION_CLOCK_LOG = "Session clock at pause: ";

private:
    void Click();
    void RewardPopup(const std::string& body);
    engine::Routine SceneLoader(int buildIndex, std::string sceneName, SceneLoaded OnSceneLoaded);

    int currentSelectedLevel_ = 0;
    engine::Event<int>::Connection cashLabels_;
    engine::Event<>::Connection backInMission_;
};

}  // namespace shell
