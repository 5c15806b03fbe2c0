#include "shell/UIManager.h"

#include "engine/Objects.h"
#include "engine/SceneManager.h"
#include "engine/Shared.h"
#include "engine/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "shell/ProfileKeys.h"

using engine::PlayerPrefs;

UIManager* UIManager::SharedInstance() { return engine::SharedSlot<UIManager>::Get(); }

void UIManager::Awake() { engine::SharedSlot<UIManager>::Claim(*this, true); }

const engine::MessageTable* UIManager::Messages() const {
    static const auto table = engine::MessageTableFor<UIManager>()
                                  .Call("ShowLevelClear", &UIManager::ShowLevelClear)
                                  .Call("ShowLevelFailed", &UIManager::ShowLevelFailed)
                                  .Call("OnPauseGameClicked", &UIManager::OnPauseGameClicked);
    return &table;
}

int UIManager::PlayerCash() const { return PlayerPrefs::GetInt(profile_keys::CASH, 0); }

void UIManager::SetPlayerCash(int value) {
    PlayerPrefs::SetInt(profile_keys::CASH, value);
    UpdatePlayerCashText(value);
}

int UIManager::UnlockedLevelNumber() const {
    if (debug) return numberOfLevels;
    return PlayerPrefs::GetInt(profile_keys::UNLOCKED_LEVEL, 1);
}

void UIManager::SetUnlockedLevelNumber(int value) {
    PlayerPrefs::SetInt(profile_keys::UNLOCKED_LEVEL, value);
    PlayerPrefs::SetInt(profile_keys::MISSION, value);
}

int UIManager::CurrentSelectedHero() const { return PlayerPrefs::GetInt(profile_keys::SELECTED_HERO, 0); }
void UIManager::SetCurrentSelectedHero(int value) { PlayerPrefs::SetInt(profile_keys::SELECTED_HERO, value); }
int UIManager::CurrentSelectedHeroSkin() const { return PlayerPrefs::GetInt(profile_keys::SELECTED_SKIN, -1); }
void UIManager::SetCurrentSelectedHeroSkin(int value) { PlayerPrefs::SetInt(profile_keys::SELECTED_SKIN, value); }

void UIManager::UpdatePlayerCashText(int val) {
    const std::string text = FormatCurrency(val, culture);
    for (auto& label : playerCashText)
        if (label) label->text = text;
}

void UIManager::LoadSceneAsync(const std::string& sceneName, SceneLoaded OnSceneLoaded) {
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
    if (OnSceneLoaded) OnSceneLoaded();
}

void UIManager::ShowLoadingPanel() {
    if (loadingPanel) loadingPanel->SetActive(true);
}

void UIManager::HideLoadingPanel() {
    if (loadingPanel) loadingPanel->SetActive(false);
}

void UIManager::ShowLevelClear() {
    if (!levelClearMenu || levelClearMenu->activeSelf()) return;
    engine::Time::SetTimeScale(0);
    levelClearMenu->SetActive(true);
}

void UIManager::ShowLevelFailed() {
    if (!levelFailedMenu || levelFailedMenu->activeSelf()) return;
    engine::Time::SetTimeScale(0);
    levelFailedMenu->SetActive(true);
}

void UIManager::OnPauseGameClicked() {
    engine::Time::SetTimeScale(0);
    if (gamePausedMenu) gamePausedMenu->SetActive(true);
}
