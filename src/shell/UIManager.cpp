/*
 * Moves the player between menus, mission screens and scenes, and ties clicks to sounds, ads,
 * rewards and the stored profile. Awake claims the shared slot and connects the handlers; Start
 * then hides the screens and pushes the main menu. Menu screens and the popup go through the back
 * stack, while the pause, clear and failed screens are switched directly and freeze the time
 * scale, which their exits must set back to 1. Scene loads go through SceneLoader, which covers
 * them with the loading panel. Cash labels follow the profile's change event rather than the code
 * that changed it.
 */
#include "shell/UIManager.h"
#include "data/Profile.h"

#include "ads/AdsManager.h"
#include "analytics/AnalyticsManager.h"
#include "engine/Behaviour.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "platform/dailyrewards/DailyRewards.h"
#include "engine/app/Application.h"
#include "shell/AudioManager.h"
#include "shell/SessionTime.h"
#include "ui/BackStackController.h"
#include "ui/PopupView.h"
#include "ui/ExitDialog.h"
#include "ui/PrivacyPolicyDialog.h"
#include "ui/RateUs.h"
#include "ui/WelcomeDialog.h"
#include "engine/scene/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/core/Messages.h"
#include "engine/core/Routine.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Shared.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "data/ProfileKeys.h"

namespace shell {

using engine::PlayerPrefs;
using data::Profile;
using analytics::AnalyticsManager;
using AdsSDK::Location;
using ui::BackStackController;
using ui::PopupView;
using ui::RateUs;

UIManager* UIManager::SharedInstance() { return engine::SharedSlot<UIManager>::Get(); }

bool UIManager::ClaimSharedInstance() { return engine::SharedSlot<UIManager>::Claim(*this, true); }

void UIManager::Awake() {
    // A copy that loses the claim returns before connecting, so it never reacts to cash changes or
    // the back key.
    if (!ClaimSharedInstance()) return;
    cashLabels_ = Profile::CashChanged().Connect([this](int cash) { UpdatePlayerCashText(cash); });
    // In the mission scene the back key pauses or resumes through the menu controller's own message.
    backInMission_ = BackStackController::BackInMission().Connect(
        [this] { engine::SendMessage(gameObject(), BackStackController::TOGGLE_PAUSE_MESSAGE); });
}

const engine::MessageTable* UIManager::Messages() const {
    // Built once and shared by all instances. Senders reach these methods by the quoted text, so
    // renaming a method must leave its string alone unless the senders change too.
    static const auto table = engine::MessageTableFor<UIManager>()
                                  .Call("ShowLevelClear", &UIManager::ShowLevelClear)
                                  .Call("ShowLevelFailed", &UIManager::ShowLevelFailed)
                                  .Call("OnPauseGameClicked", &UIManager::OnPauseGameClicked)
                                  .Call("ToggleGamePause", &UIManager::ToggleGamePause);
    return &table;
}

namespace {

// Looked up at each use instead of being kept. The result can be null, and callers then skip the
// ad and carry on.
AdsSDK::AdsManager* Ads() { return AdsSDK::AdsManager::SharedInstance(); }
BackStackController* Stack() { return BackStackController::SharedInstance(); }

void ShowBanner(int index) {
    if (auto* ads = Ads()) ads->ShowBanner(index);
}
void HideBanner(int index) {
    if (auto* ads = Ads()) ads->HideBanner(index);
}
void Interstitial(Location location) {
    if (auto* ads = Ads()) ads->ShowAds(location);
}
// A screen that is not set is passed over, so a scene may leave some of them out.
void SetActive(const engine::Ref<engine::GameObject>& screen, bool active) {
    if (screen) screen->SetActive(active);
}
bool Shown(const engine::Ref<engine::GameObject>& screen) { return screen && screen->activeSelf(); }

}  // namespace

// First becoming active in the menu scene (the kept controller never starts again).
void UIManager::Start() {
    // Hidden before the main menu is pushed, so the menu does not open with another screen still
    // over it. The popup is not in this list.
    for (auto* screen : {&gunSkinStore, &userHeroSelectionMenu, &gamePausedMenu, &levelClearMenu, &levelFailedMenu,
                         &gamePlayMenu, &loadingPanel, &storeMenu})
        SetActive(*screen, false);
    if (auto* stack = Stack()) stack->PushScene(mainMenu, false);
    // Banner 0 belongs to the main menu and banner 1 to the screens behind Play; the handlers that
    // cross between them swap the pair.
    HideBanner(1);
    ShowBanner(0);
    UpdatePlayerCashText(PlayerCash());
    if (auto* audio = AudioManager::SharedInstance()) audio->PlayMenuBGSound(0);
    if (welcomePopup) {
        engine::Ref<UIManager> self(this);
        // Closing the welcome dialog leads on to the privacy dialog. The reference is tested
        // because the dialog may close after this controller has gone.
        welcomePopup->onDialogClosedEvent.Add([self] {
            if (self && self->privacyPopup) self->privacyPopup->ShowDialog(false);
        });
        // A returning player is asked again only when the stored answer is damaged: the
        // log has said so, and until answered the ads are requested as declined.
        if (!welcomePopup->ShowDialog() && privacyPopup && AdsSDK::AdsManager::StoredConsentUnreadable())
            privacyPopup->ShowDialog(false);
    }
}

void UIManager::OnMainMenuRewardClicked() {
    Click();
    if (auto* rewards = platform::dailyrewards::DailyRewards::SharedInstance()) rewards->ShowWindow();
}

void UIManager::OnMainMenuExitClicked() {
    Click();
    if (exitPopup) exitPopup->ShowDialog();
}

void UIManager::ToggleExitDialog() {
    if (exitPopup) exitPopup->ToggleExitDialog();
}

void UIManager::OnPrivacyPolicyClicked() {
    if (privacyPopup) privacyPopup->ShowDialog(true);
}

void UIManager::Click() {
    if (auto* audio = AudioManager::SharedInstance()) audio->PlayButtonClickedSound();
}

void UIManager::OnMainMenuPlayNextClicked() {
    Click();
    if (auto* stack = Stack()) stack->PushScene(gunSkinStore, true);
    Interstitial(Location::PlayNext);
    HideBanner(0);
    ShowBanner(1);
}

void UIManager::OnUserHeroSelectionNextClicked() {
    Click();
    if (auto* stack = Stack()) stack->PushScene(gunSkinStore, true);
}

void UIManager::OnLevelsMenuNextClicked() {
    Click();
    // Nothing here waits for the load: the stack changes to the play screen while the routine
    // carries on by itself.
    LoadSceneAsync(MISSION_SCENE, nullptr);
    if (auto* stack = Stack()) stack->Replace(gamePlayMenu);
}

void UIManager::OnMainMenuStoreClicked() {
    Click();
    if (auto* analytics = AnalyticsManager::SharedInstance()) analytics->StoreOpened();
    if (auto* stack = Stack()) stack->PushScene(storeMenu, true);
}

void UIManager::OnMainMenuMoreGamesClicked() {
    Click();
    if (auto* ads = Ads()) ads->ShowMoreGames();
}

void UIManager::OnMainMenuEarnCashClicked() {
    Click();
    auto* ads = Ads();
    if (!ads) return;
    engine::Ref<UIManager> self(this);
    // Assigned, not added: the three rewarded offers share this one callback, so the offer chosen
    // last decides what a finished video pays. It must be set before the video is shown. This
    // offer pays the amount the ads layer reports.
    ads->OnRewardedVideoCompleted = [self](int reward) {
        if (self) Profile::AddCash(reward);
    };
    ads->ShowRewardedVideo();
}

void UIManager::OnMainMenuRateUsClicked() {
    Click();
    if (auto* rateUs = RateUs::SharedInstance()) rateUs->ShowRateUs(false);
}

void UIManager::OnMainMenuLikeUsClicked() {
    Click();
    engine::Application::OpenURL(socialPageURL);
}

void UIManager::OnMenuBackClicked() {
    Click();
    if (auto* stack = Stack()) {
        stack->PopScene();
        // The first test keeps an empty stack from matching a main menu that is not set, since
        // both would be null.
        if (stack->Peak() && stack->Peak() == mainMenu.get()) {
            ShowBanner(0);
            HideBanner(1);
        }
    }
    Interstitial(Location::Back);
}

void UIManager::RewardPopup(const std::string& body) {
    // Callers have already added the reward when this opens, so the Claim handler has nothing left
    // to do.
    ShowPopup("Reward", body, "Claim", [](engine::GameObject&) {}, "", nullptr, "", nullptr);
}

void UIManager::OnGetCash() {
    auto* ads = Ads();
    if (!ads) return;
    engine::Ref<UIManager> self(this);
    // The reported amount is ignored and the fixed reward is paid instead. The popup text spells
    // out the same 150, so the constant and the text must change together.
    ads->OnRewardedVideoCompleted = [self](int) {
        if (!self) return;
        Profile::AddCash(GET_CASH_REWARD);
        self->RewardPopup("You have got 150 coins");
    };
    ads->ShowRewardedVideo();
}

void UIManager::OnGetSurpriseCash() {
    auto* ads = Ads();
    if (!ads) return;
    engine::Ref<UIManager> self(this);
    ads->OnRewardedVideoCompleted = [self](int) {
        if (!self) return;
        // A draw of 1 gives the grenade and any other result the medkit. The draw is made when the
        // video completes, not when the button is clicked.
        if (engine::Random::Range(0, 2) == 1) {
            Profile::AddGrenades(1);
            self->RewardPopup("You have got 1 grenade");
        } else {
            Profile::AddMedkits(1);
            self->RewardPopup("You have got 1 medkit");
        }
    };
    ads->ShowRewardedVideo();
}

// The buttons are named before their components wake: each takes its level
// from its name. The template places each button in the grid by its order
// (the layout's part), so only the scale is reset here.
void UIManager::InitLevels() {
    if (!levelButton || !levelsParent) return;
    engine::Build([this] {
        // Levels count from 1 and include the last: with numberOfLevels at 3 the buttons are named
        // "1", "2" and "3", and with 0 none is built.
        for (int level = 1; level <= numberOfLevels; ++level) {
            engine::GameObject& object = engine::Instantiate(*levelButton, &levelsParent->gameObject());
            object.SetName(std::to_string(level));
            object.transform().SetLocalScale(glm::vec3(1.0f));
        }
    });
}

void UIManager::ShowPopup(const std::string& heading, const std::string& body, const std::string& buttonTitle1,
                          PopupCallback buttonClickEvent1, const std::string& buttonTitle2,
                          PopupCallback buttonClickEvent2, const std::string& buttonTitle3,
                          PopupCallback buttonClickEvent3) {
    if (!popupGO) return;
    // Without a PopupView nothing is pushed, so no unfilled popup can cover the screen. The view
    // is filled first and pushed afterwards, so it comes up with its new text.
    auto* popup = popupGO->GetComponent<PopupView>();
    if (!popup) return;
    popup->Init(heading, body, buttonTitle1, std::move(buttonClickEvent1), buttonTitle2, std::move(buttonClickEvent2),
                buttonTitle3, std::move(buttonClickEvent3));
    if (auto* stack = Stack()) stack->PushScene(popupGO, false);
}

int UIManager::PlayerCash() const { return Profile::Cash(); }

// The labels follow through CashChanged, so a change made anywhere shows.
void UIManager::SetPlayerCash(int value) { Profile::SetCash(value); }

int UIManager::UnlockedLevelNumber() const {
    // Debug opens all levels for reading only; the stored progress is not touched.
    if (debug) return numberOfLevels;
    return Profile::UnlockedLevel();
}

void UIManager::SetUnlockedLevelNumber(int value) { Profile::SetUnlockedLevel(value); }

int UIManager::CurrentSelectedHero() const { return Profile::SelectedHero(); }
void UIManager::SetCurrentSelectedHero(int value) { Profile::SetSelectedHero(value); }
int UIManager::CurrentSelectedHeroSkin() const { return Profile::SelectedHeroSkin(); }
void UIManager::SetCurrentSelectedHeroSkin(int value) { Profile::SetSelectedHeroSkin(value); }

void UIManager::UpdatePlayerCashText(int val) {
    // Formatted once for all labels: with the default culture 1250 becomes "$1,250".
    const std::string text = FormatCurrency(val, culture);
    for (auto& label : playerCashText)
        if (label) label->text = text;
}

void UIManager::LoadSceneAsync(const std::string& sceneName, SceneLoaded OnSceneLoaded) {
    // The index -1 tells SceneLoader to go by name. The routine takes its own copy of the name,
    // because it can still be running after the caller's string is gone.
    StartCoroutine(SceneLoader(-1, sceneName, std::move(OnSceneLoaded)));
}

void UIManager::LoadSceneAsync(int sceneBuildIndex, SceneLoaded OnSceneLoaded) {
    StartCoroutine(SceneLoader(sceneBuildIndex, {}, std::move(OnSceneLoaded)));
}

// Runs on the kept controller, so it outlives the scene that asked for the load.
engine::Routine UIManager::SceneLoader(int buildIndex, std::string sceneName, SceneLoaded OnSceneLoaded) {
    ShowLoadingPanel();
    engine::AsyncOperation load = buildIndex >= 0 ? engine::SceneManager::LoadSceneAsync(buildIndex)
                                                  : engine::SceneManager::LoadSceneAsync(sceneName);
    co_await load;
    HideLoadingPanel();
    // Runs after the load has finished and the panel is hidden, so the callback may open screens
    // of its own. An empty callback is skipped.
    if (OnSceneLoaded) OnSceneLoaded();
}

void UIManager::ShowLoadingPanel() {
    if (loadingPanel) loadingPanel->SetActive(true);
}

void UIManager::HideLoadingPanel() {
    if (loadingPanel) loadingPanel->SetActive(false);
}

void UIManager::ShowLevelClear() {
    // A repeated message while the screen is up is dropped; otherwise the sound, the mission count
    // and the ad would all come twice.
    if (Shown(levelClearMenu)) return;
    if (auto* audio = AudioManager::SharedInstance()) audio->PlayGameCompleteSound();
    engine::Time::SetTimeScale(0);
    SetActive(levelClearMenu, true);
    RateUs* rateUs = RateUs::SharedInstance();
    if (rateUs) ++rateUs->GamePlayNumber;
    // If this first call opens the rating dialog, the interstitial is left out so the two do not
    // compete. The call for 3 and 5 comes after the ad and does not hold it back.
    const bool rateUsOpened = rateUs && rateUs->ShowRateUsAtLevel({2});
    if (!rateUsOpened) Interstitial(Location::LevelClear);
    if (rateUs) rateUs->ShowRateUsAtLevel({3, 5});
}

void UIManager::ShowLevelFailed() {
    if (Shown(levelFailedMenu)) return;
    if (auto* audio = AudioManager::SharedInstance()) audio->PlayGameOverSound();
    engine::Time::SetTimeScale(0);
    SetActive(levelFailedMenu, true);
    Interstitial(Location::LevelFailed);
}

void UIManager::OnPauseGameClicked() {
    Click();
    // The clock is optional: with no clock in the scene, or no label on it, only the log line is
    // lost and the pause goes ahead.
    if (auto* clock = engine::FindObjectOfType<SessionTime>(); clock && clock->sessionTime)
        engine::Debug::Log(std::string(SESSION_CLOCK_LOG) + clock->sessionTime->text);
    engine::Time::SetTimeScale(0);
    SetActive(gamePausedMenu, true);
    Interstitial(Location::Paused);
}

void UIManager::OnPauseMenuResumeClicked() {
    Click();
    engine::Time::SetTimeScale(1);
    SetActive(gamePausedMenu, false);
}

void UIManager::ToggleGamePause() {
    // Ignored on the result screens, because resuming there would set time running again behind a
    // finished mission.
    if (Shown(levelClearMenu) || Shown(levelFailedMenu)) return;
    // The pause screen itself is the record of being paused; there is no separate flag to keep in
    // step.
    if (Shown(gamePausedMenu)) OnPauseMenuResumeClicked();
    else OnPauseGameClicked();
}

void UIManager::OnLevelRestartClicked() {
    Click();
    // Set back before the load; at 0 the mission timer, which counts scaled time, would stand
    // still in the restarted mission.
    engine::Time::SetTimeScale(1);
    SetActive(gamePausedMenu, false);
    SetActive(levelClearMenu, false);
    SetActive(levelFailedMenu, false);
    LoadSceneAsync(MISSION_SCENE, nullptr);
}

void UIManager::OnLevelClearPlayNextClicked() {
    engine::Time::SetTimeScale(1);
    Click();
    // Stops at the last level: with 10 levels, 9 moves on to 10, and 10 stays and is played again.
    if (CurrentSelectedLevel() < numberOfLevels) SetCurrentSelectedLevel(CurrentSelectedLevel() + 1);
    SetActive(levelClearMenu, false);
    LoadSceneAsync(MISSION_SCENE, nullptr);
}

void UIManager::OnMainMenuClicked() {
    Click();
    engine::Time::SetTimeScale(1);
    SetActive(gamePausedMenu, false);
    SetActive(levelClearMenu, false);
    SetActive(levelFailedMenu, false);
    SetActive(gamePlayMenu, false);
    // Start does not run again on the kept controller, so the main menu, its banner and its music
    // are put back here by hand. A change to what Start sets up for the menu usually belongs here
    // too.
    if (auto* stack = Stack()) stack->ReplaceAllWithScene(mainMenu);
    HideBanner(1);
    ShowBanner(0);
    Interstitial(Location::MainMenu);
    LoadSceneAsync(MENU_SCENE, nullptr);
    if (auto* audio = AudioManager::SharedInstance()) audio->PlayMenuBGSound(0);
}

}  // namespace shell
