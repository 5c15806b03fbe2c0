// Scene 1: the menu and screen controller with every screen it owns. The
// screens hang under the controller's object, so they persist with it.
#include "content/Scenes.h"
#include "content/UiBuild.h"
#include "engine/Debug.h"
#include "shell/UIManager.h"

namespace content {

void BuildMenuScene(const GameData& data) {
    auto& root = engine::GameObject::Create("UIManager");
    auto& ui = root.AddComponent<UIManager>();
    ui.numberOfLevels = data.numberOfLevels;
    if (!CurrencyCulture::FromName(data.culture, ui.culture))
        engine::Debug::LogWarning("game data: unknown culture " + data.culture + "; using en-US");

    auto& canvas = MakeCanvas("Canvas", &root);
    auto& mainMenu = MakeScreen("MainMenu", canvas);
    ui.mainMenu = &mainMenu;
    ui.playerCashText.emplace_back(&MakeLabel("CashText", mainMenu, "", {700, 470}));

    auto& paused = MakeScreen("GamePausedMenu", canvas);
    MakeLabel("Title", paused, "Paused", {0, 300});
    ui.gamePausedMenu = &paused;

    auto& clear = MakeScreen("LevelClearMenu", canvas);
    MakeLabel("Title", clear, "Mission Complete", {0, 350});
    ui.levelClearMenu = &clear;

    auto& failed = MakeScreen("LevelFailedMenu", canvas);
    MakeLabel("Title", failed, "Mission Failed", {0, 350});
    ui.levelFailedMenu = &failed;

    auto& gamePlay = MakeScreen("GamePlayMenu", canvas);
    ui.gamePlayMenu = &gamePlay;

    auto& loading = MakeScreen("LoadingPanel", canvas);
    MakeLabel("Text", loading, "Loading...", {0, 0});
    ui.loadingPanel = &loading;

    for (auto* screen : {&paused, &clear, &failed, &gamePlay, &loading}) screen->SetActive(false);
}

}  // namespace content
