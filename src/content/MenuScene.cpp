// Scene 1: the menu and screen controller with every screen it owns. The
// screens hang under the controller's object, so they persist with it; their
// buttons are named after what they do and call the controller's handlers.
#include <string>

#include "content/CrossPromoContent.h"
#include "content/Scenes.h"
#include "engine/runtime/Engine.h"
#include "content/MenuLooks.h"
#include "content/ProgressionScreens.h"
#include "content/UiBuild.h"
#include "engine/Behaviour.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Transform.h"
#include "mission/LevelsStats.h"
#include "platform/dailyrewards/DailyRewards.h"
#include "progression/IntegrationDailyRewards.h"
#include "progression/LevelView.h"
#include "ui/BackStackController.h"
#include "shell/PlatformSpecificButton.h"
#include "shell/UIManager.h"
#include "ui/ExitDialog.h"
#include "ui/PopupView.h"
#include "ui/PrivacyPolicyDialog.h"
#include "ui/RateUs.h"
#include "ui/WelcomeDialog.h"

using ui::BackStackController;
using ui::ExitDialog;
using ui::PopupView;
using ui::PrivacyPolicyDialog;
using ui::RateUs;
using ui::WelcomeDialog;
using shell::CurrencyCulture;
using shell::PlatformSpecificButton;
using shell::UIManager;
using progression::IntegrationDailyRewards;
using progression::LevelView;
using progression::MissionProgressLabel;
using mission::LevelsStats;

namespace content {
namespace {

// Key shared by RegisterMenuTemplates, which registers the level button under it, and
// BuildMenuScene, which loads it. The registration therefore has to run before the menu scene is
// built.
const char* const LEVEL_BUTTON = "UI/LevelButton";

/// A button that calls a handler of a component, for as long as that component lives.
template <class Target>
engine::Button& HandlerButton(const std::string& name, engine::GameObject& parent, const std::string& label,
                              glm::vec2 position, Target& target, void (Target::*handler)()) {
    // The lambda captures a Ref by value and tests it at click time, so a click after the
    // component is gone does nothing. The handler type admits only member functions that take no
    // arguments and return void; anything else needs its own lambda through MakeButton.
    engine::Ref<Target> ref(&target);
    return MakeButton(name, parent, label, position, target, [ref, handler] {
        if (ref) (ref.get()->*handler)();
    });
}


/// A button that opens a screen of the selection flow that has no handler of its own.
engine::Button& PushButton(const std::string& name, engine::GameObject& parent, const std::string& label,
                           glm::vec2 position, UIManager& ui, engine::GameObject& screen) {
    // The screen is passed by reference, so it must exist before the button that opens it. That is
    // why the Heroes button is added to the main menu only after the hero screen is made, and why
    // the levels screen is built before the gun-skin screen whose Next button leads to it. The
    // back stack is looked up at each click, not here, and a click without one does nothing.
    engine::Ref<engine::GameObject> target(&screen);
    return MakeButton(name, parent, label, position, ui, [target] {
        if (auto* stack = BackStackController::SharedInstance()) stack->PushScene(target, true);
    });
}

/// Where the rate-us card stands: right of the result lines (at most 380 units from the middle).
constexpr float RATE_US_CARD_X = 680;

/// The results panel of a result screen.
void BuildResults(engine::GameObject& screen, bool won) {
    // Used for both the clear and the failed screen; isLevelComplete tells the two LevelsStats
    // apart. The labels start empty and are handed to the component by pointer, so a new result
    // line needs both a label here and a field in LevelsStats to hold it.
    auto& panel = MakeRect("ResultsPanel", screen, {0, 40}, {1000, 520});
    auto& stats = panel.AddComponent<LevelsStats>();
    stats.isLevelComplete = won;
    // Narrow enough to leave the right-hand column to the rate-us card, which opens over a clear.
    stats.enemyKillPoints = &MakeLabel("EnemyKillScore", panel, "", {0, 180}, {760, 60});
    stats.enemyKillBonus = &MakeLabel("EnemyKillBonus", panel, "", {0, 90}, {760, 60});
    stats.levelClearScore = &MakeLabel("LevelClearScore", panel, "", {0, 0}, {760, 60});
    stats.totalScore = &MakeLabel("TotalScore", panel, "", {0, -120}, {760, 80});
}


// Builds the welcome, privacy and exit dialogs under the menu canvas and hands their components to
// the controller. The first two are hidden by deactivating their whole object once their parts are
// in place. The exit dialog is hidden piece by piece instead, so the three cannot be treated alike
// when their visibility changes.
void BuildDialogs(engine::GameObject& canvas, UIManager& ui) {
    auto& welcomeObject = MakeScreen("WelcomeDialog", canvas);
    auto& welcome = welcomeObject.AddComponent<WelcomeDialog>();
    welcome.welcomeText = &MakeLabel("WelcomeText", welcomeObject, "Welcome to {0}, soldier! Take {1} coins to gear up.",
                                     {0, 120}, {1200, 160});
    HandlerButton("ClaimButton", welcomeObject, "Claim", {0, -200}, welcome, &WelcomeDialog::OnClaimClicked);
    welcomeObject.SetActive(false);
    ui.welcomePopup = &welcome;

    auto& privacyObject = MakeScreen("PrivacyPolicyDialog", canvas);
    auto& privacy = privacyObject.AddComponent<PrivacyPolicyDialog>();
    MakeLabel("Question", privacyObject, "May we show you ads picked for your interests?", {0, 160}, {1400, 120});
    HandlerButton("YesButton", privacyObject, "Yes, I agree", {-300, -150}, privacy, &PrivacyPolicyDialog::OnYesAgreeClicked);
    HandlerButton("NoButton", privacyObject, "No, thanks", {300, -150}, privacy, &PrivacyPolicyDialog::OnNoDisagreeClicked);
    HandlerButton("PolicyButton", privacyObject, "Privacy Policy", {0, -320}, privacy,
                 &PrivacyPolicyDialog::OnPrivacyPolicyClicked);
    privacyObject.SetActive(false);
    ui.privacyPopup = &privacy;

    // Shown by its images and parts; its own object stays active.
    auto& exitObject = MakeScreen("ExitDialog", canvas, Backdrop::None);  // its own panel blocks while it shows
    auto& exit = exitObject.AddComponent<ExitDialog>();
    // This Image starts disabled and is listed in imagesRef, so the dialog can show it without its
    // own object being toggled. ApplyMenuLooks later finds the same Image on the object named
    // "ExitDialog" and gives it a light, nearly opaque colour in place of the general screen
    // colour.
    auto& panel = exitObject.AddComponent<engine::Image>();
    panel.SetEnabled(false);
    exit.imagesRef.emplace_back(&panel);
    auto& question = MakeLabel("Question", exitObject, "Leave the outpost?", {0, 280}, {900, 100}).gameObject();
    auto& yes = HandlerButton("YesButton", exitObject, "Yes", {-300, -100}, exit, &ExitDialog::OnYesClicked).gameObject();
    auto& no = HandlerButton("NoButton", exitObject, "No", {300, -100}, exit, &ExitDialog::OnNoClicked).gameObject();
    auto& more =
        HandlerButton("MoreGamesButton", exitObject, "More Games", {0, -260}, exit, &ExitDialog::OnMoreGamesClicked).gameObject();
    // Each visible part is both registered with the dialog and deactivated here. A part added to
    // the dialog but left out of this list would not be hidden by this loop, and the dialog would
    // have no reference to it through gameObjectsRef.
    for (auto* part : {&question, &yes, &no, &more}) {
        exit.gameObjectsRef.emplace_back(part);
        part->SetActive(false);
    }
    BuildExitPromotionSlots(exit);
    ui.exitPopup = &exit;
}

/// The kept rate-us dialog: a root of its own, so that it survives the scene loads with its instance.
void BuildRateUs(UIManager& ui) {
    // The component sits on the root, which stays active, while only the child dialog is switched
    // off at the end. The instance therefore remains active while its card is hidden.
    auto& root = MakeCanvas("RateUs", nullptr, DIALOG_ORDER);
    auto& rateUs = root.AddComponent<RateUs>();
    // It opens over a mission's result: a card in the right-hand column, so the result's lines
    // stay readable beside it.
    auto& dialog = MakeScreen("RateUsDialog", root);
    // Every part of the card is offset by this one vector, so the card moves as a whole. It is 500
    // wide around x = 680 and so spans 430 to 930, while the result lines, 760 wide around the
    // middle, end at 380. That leaves 50 units between them; widening either side has to respect
    // this gap.
    const glm::vec2 card{RATE_US_CARD_X, 0};
    MakeLabel("Question", dialog, "Enjoying Outpost Strike? Rate us!", card + glm::vec2(0, 140), {440, 160});
    HandlerButton("RateButton", dialog, "Rate", card + glm::vec2(0, -30), rateUs, &RateUs::OnRateUS);
    HandlerButton("NotNowButton", dialog, "Not Now", card + glm::vec2(0, -170), rateUs, &RateUs::OnNotNow);
    ApplyDialogLooks(dialog, {500, 560}, card);
    dialog.SetActive(false);
    rateUs.rateUS = &dialog;
}

/// The kept daily-rewards kit with its window, and the game's payout beside it.
void BuildDailyRewards(const GameData& data) {
    // The kit and the payout component share one root that stays active; only the window below it
    // is deactivated. The kit's rewards are replaced as a whole list when the game data has any,
    // never merged day by day.
    auto& root = MakeCanvas("DailyRewards", nullptr, DIALOG_ORDER);
    auto& kit = root.AddComponent<platform::dailyrewards::DailyRewards>();
    if (!data.dailyRewards.empty()) kit.settings.rewards = data.dailyRewards;
    root.AddComponent<IntegrationDailyRewards>();
    auto& window = MakeScreen("RewardWindow", root);
    MakeLabel("Title", window, "Daily Reward", {0, 300}, {900, 100});
    engine::Ref<platform::dailyrewards::DailyRewards> target(&kit);
    // A lambda rather than HandlerButton: it works whatever Claim returns, since the result is
    // dropped, and it makes the same check that the kit still exists.
    MakeButton("ClaimButton", window, "Claim", {-250, -250}, kit, [target] {
        if (target) target->Claim();
    });
    HandlerButton("CloseButton", window, "Close", {250, -250}, kit, &platform::dailyrewards::DailyRewards::CloseWindow);
    ApplyDialogLooks(window, {1400, 900});
    window.SetActive(false);
    kit.rewardWindow = &window;
}

engine::GameObject& BuildPopup(engine::GameObject& canvas, UIManager& ui) {
    auto& popupObject = MakeScreen("Popup", canvas);
    auto& popup = popupObject.AddComponent<PopupView>();
    auto& panel = MakeRect("Panel", popupObject, {0, 0}, {1000, 600});
    popup.headingText = &MakeLabel("Heading", panel, "", {0, 220}, {900, 80});
    popup.bodyText = &MakeLabel("Body", panel, "", {0, 40}, {900, 200});
    // The three arrays run in parallel: index i picks the object name, the button field and the
    // label field of the same button, so their order must agree. The pointers lead to PopupView's
    // own fields, which the loop fills in.
    const char* names[] = {"LeftButton", "MiddleButton", "RightButton"};
    engine::Ref<engine::Button>* buttons[] = {&popup.leftButton, &popup.middleButton, &popup.rightButton};
    engine::Ref<engine::Text>* labels[] = {&popup.leftButtonText, &popup.middleButtonText, &popup.rightButtonText};
    for (int i = 0; i < 3; ++i) {
        // Places the buttons at x = -320, 0 and 320 for i = 0, 1 and 2; at 280 wide they stand 40
        // apart. They get no click handler and no label here. The label lookup below relies on
        // MakeButton giving each button a child named "Text".
        auto& button = MakeButton(names[i], panel, "", {-320.0f + 320.0f * static_cast<float>(i), -200.0f}, ui, nullptr,
                                  {280, 100});
        *buttons[i] = &button;
        *labels[i] = button.gameObject().transform().Find("Text")->gameObject().GetComponent<engine::Text>();
    }
    popupObject.SetActive(false);
    // The object is returned because the controller keeps the popup as a game object, unlike the
    // welcome, privacy and exit dialogs, which it keeps as components.
    return popupObject;
}

}  // namespace

// Registers a factory instead of building anything at once: each use of the template runs the
// lambda and makes one more level button under the given parent. It has to be registered before
// BuildMenuScene loads the template.
void RegisterMenuTemplates(engine::Engine& engine) {
    engine.resources().RegisterTemplate(LEVEL_BUTTON, [](engine::GameObject* parent) -> engine::GameObject& {
        // Eight to a row, placed by the order they are made in.
        const int index = parent ? static_cast<int>(parent->transform().childCount()) : 0;
        // The index is the parent's child count before this button is added, so the tenth button
        // has index 9: column 1, row 1, at x = -500, y = 150. Forty buttons fill five rows, the
        // last at y = -300. Anything else placed under the same parent would count as a button and
        // shift the ones after it.
        const glm::vec2 position{-700.0f + 200.0f * static_cast<float>(index % 8), 300.0f - 150.0f * static_cast<float>(index / 8)};
        // Without a parent a root named "Levels" is created to hold the button, which then takes
        // the first place in the grid at (-700, 300).
        auto& owner = parent ? *parent : engine::GameObject::Create("Levels");
        // Made without a handler because the LevelView it should call is added to the button's own
        // object and cannot exist before it. The listener is attached further down, once the view
        // is there.
        auto& button = MakeButton("LevelButton", owner, "", position, owner, nullptr, {160, 120});
        auto& view = button.gameObject().AddComponent<LevelView>();
        view.levelNumberLabel = button.gameObject().transform().Find("Text")->gameObject().GetComponent<engine::Text>();
        engine::Ref<LevelView> ref(&view);
        button.onClick.AddListener(view, [ref] {
            if (ref) ref->OnLevelSelected();
        });
        return button.gameObject();
    });
}

// Builds the scene in dependency order: heroes first, then the controller and its settings, the
// screens, the dialogs, and finally visibility and looks. The hero controller and repository
// builders run on each call, even when the controller turns out to be a duplicate and the function
// returns early; whatever is added below that return runs only for the instance that is kept.
void BuildMenuScene(const GameData& data) {
    BuildHeroController(data);
    BuildHeroRepository(data);
    auto& root = engine::GameObject::Create("UIManager");
    auto& ui = root.AddComponent<UIManager>();
    // A later load finds the kept controller with its screens, dialogs and the kept
    // rate-us and daily-reward roots: this copy goes before anything of it is built.
    if (!ui.ClaimSharedInstance()) return;
    BuildGunTextures(data, ui);
    ui.numberOfLevels = data.numberOfLevels;
    ui.socialPageURL = data.socialPageURL;
    // FromName writes the culture straight into the controller and reports whether it knew the
    // name. An unknown name is logged and the build carries on.
    if (!CurrencyCulture::FromName(data.culture, ui.culture))
        engine::Debug::LogWarning("game data: unknown culture " + data.culture + "; using en-US");

    auto& canvas = MakeCanvas("Canvas", &root, MENU_ORDER);

    auto& mainMenu = MakeScreen("MainMenu", canvas);
    ui.mainMenu = &mainMenu;
    ui.playerCashText.emplace_back(&MakeLabel("CashText", mainMenu, "", {700, 470}));
    MakeLabel("Title", mainMenu, "OUTPOST STRIKE", {0, 380}, {1000, 120});
    HandlerButton("PlayButton", mainMenu, "Play", {0, 150}, ui, &UIManager::OnMainMenuPlayNextClicked);
    HandlerButton("StoreButton", mainMenu, "Store", {0, 10}, ui, &UIManager::OnMainMenuStoreClicked);
    HandlerButton("EarnCashButton", mainMenu, "Earn Cash", {-420, 10}, ui, &UIManager::OnMainMenuEarnCashClicked);
    HandlerButton("GetCashButton", mainMenu, "Free Coins", {-420, -130}, ui, &UIManager::OnGetCash);
    HandlerButton("SurpriseButton", mainMenu, "Surprise", {-420, -270}, ui, &UIManager::OnGetSurpriseCash);
    HandlerButton("MoreGamesButton", mainMenu, "More Games", {420, 10}, ui, &UIManager::OnMainMenuMoreGamesClicked);
    HandlerButton("RateUsButton", mainMenu, "Rate Us", {420, -130}, ui, &UIManager::OnMainMenuRateUsClicked);
    HandlerButton("LikeUsButton", mainMenu, "Like Us", {420, -270}, ui, &UIManager::OnMainMenuLikeUsClicked);
    BuildMenuPromotions(mainMenu, data);

    auto& heroes = MakeScreen("UserHeroSelectionMenu", canvas);
    ui.userHeroSelectionMenu = &heroes;
    MakeLabel("Title", heroes, "Choose Your Hero", {0, 420}, {900, 100});
    HandlerButton("NextButton", heroes, "Next", {700, -420}, ui, &UIManager::OnUserHeroSelectionNextClicked);
    HandlerButton("BackButton", heroes, "Back", {-700, -420}, ui, &UIManager::OnMenuBackClicked);
    BuildHeroScreen(heroes, data);
    PushButton("HeroesButton", mainMenu, "Heroes", {0, -130}, ui, heroes);

    auto& levels = MakeScreen("LevelsMenu", canvas);
    MakeLabel("Title", levels, "Choose a Mission", {0, 460}, {900, 100});
    levels.AddComponent<MissionProgressLabel>().label = &MakeLabel("MissionProgress", levels, "", {0, 380}, {1400, 60});
    auto& grid = MakeRect("Grid", levels, {0, 0}, {1700, 800});
    ui.levelsParent = &grid.transform();
    ui.levelButton = engine::Resources::LoadTemplate(LEVEL_BUTTON);
    // InitLevels takes no arguments, so the level count, the parent grid and the button template
    // are all set on the controller beforehand. Moving this call above any of those assignments
    // would run it with fields that are not yet filled in.
    ui.InitLevels();
    HandlerButton("BackButton", levels, "Back", {-700, -420}, ui, &UIManager::OnMenuBackClicked);

    auto& skins = MakeScreen("GunSkinStore", canvas);
    ui.gunSkinStore = &skins;
    MakeLabel("Title", skins, "Gun Skins", {0, 420}, {900, 100});
    PushButton("NextButton", skins, "Next", {700, -420}, ui, levels);
    HandlerButton("BackButton", skins, "Back", {-700, -420}, ui, &UIManager::OnMenuBackClicked);
    BuildGunSkinScreen(skins, data);

    auto& store = MakeScreen("StoreMenu", canvas);
    ui.storeMenu = &store;
    MakeLabel("Title", store, "Store", {0, 420}, {900, 100});
    HandlerButton("BackButton", store, "Back", {-700, -420}, ui, &UIManager::OnMenuBackClicked);
    BuildStoreItems(store, data);

    auto& paused = MakeScreen("GamePausedMenu", canvas);
    ui.gamePausedMenu = &paused;
    MakeLabel("Title", paused, "Paused", {0, 300});
    HandlerButton("ResumeButton", paused, "Resume", {0, 100}, ui, &UIManager::OnPauseMenuResumeClicked);
    HandlerButton("RestartButton", paused, "Restart", {0, -40}, ui, &UIManager::OnLevelRestartClicked);
    HandlerButton("MainMenuButton", paused, "Main Menu", {0, -180}, ui, &UIManager::OnMainMenuClicked);

    auto& clear = MakeScreen("LevelClearMenu", canvas);
    ui.levelClearMenu = &clear;
    MakeLabel("Title", clear, "Mission Complete", {0, 350});
    BuildResults(clear, true);
    HandlerButton("PlayNextButton", clear, "Play Next", {300, -350}, ui, &UIManager::OnLevelClearPlayNextClicked);
    HandlerButton("MainMenuButton", clear, "Main Menu", {-300, -350}, ui, &UIManager::OnMainMenuClicked);

    auto& failed = MakeScreen("LevelFailedMenu", canvas);
    ui.levelFailedMenu = &failed;
    MakeLabel("Title", failed, "Mission Failed", {0, 350});
    BuildResults(failed, false);
    HandlerButton("RestartButton", failed, "Restart", {300, -350}, ui, &UIManager::OnLevelRestartClicked);
    HandlerButton("MainMenuButton", failed, "Main Menu", {-300, -350}, ui, &UIManager::OnMainMenuClicked);

    auto& gamePlay = MakeScreen("GamePlayMenu", canvas, Backdrop::None);
    ui.gamePlayMenu = &gamePlay;  // a frame only: the mission's own HUD carries the pause button

    // Quitting is the device's business on Apple's phones: the exit button is Android's only.
    auto& exitButton = HandlerButton("ExitButton", mainMenu, "Exit", {-700, 470}, ui, &UIManager::OnMainMenuExitClicked);
    auto& platformOnly = exitButton.gameObject().AddComponent<PlatformSpecificButton>();
    platformOnly.enableAndroid = true;
    platformOnly.enableApple = false;
    HandlerButton("PrivacyButton", mainMenu, "Privacy", {-700, -470}, ui, &UIManager::OnPrivacyPolicyClicked);
    BuildDialogs(canvas, ui);
    // This and the daily-rewards builder make roots of their own outside the menu canvas.
    // ApplyMenuLooks does not reach them, so each applies its dialog looks and hides its window
    // itself.
    BuildRateUs(ui);
    BuildDailyRewards(data);
    HandlerButton("RewardButton", mainMenu, "Daily Reward", {700, 330}, ui, &UIManager::OnMainMenuRewardClicked);
    ui.popupGO = &BuildPopup(canvas, ui);

    // Created as the last child of the canvas, so it lies above the screens and dialogs made
    // before it. A screen added after this one would cover the loading panel.
    auto& loading = MakeScreen("LoadingPanel", canvas);
    MakeLabel("Text", loading, "Loading...", {0, 0});
    ui.loadingPanel = &loading;

    // Hides the screens only after their contents are built, leaving the main menu as the one that
    // starts open. The welcome, privacy and popup objects are already inactive from their own
    // builders, and the exit dialog is left out because its object must stay active. A new screen
    // that should start hidden belongs in this list.
    for (auto* screen : {&heroes, &levels, &skins, &store, &paused, &clear, &failed, &gamePlay, &loading})
        screen->SetActive(false);
    // Comes last because it walks the canvas's children and looks elements up by the names given
    // above: a screen or title added afterwards would get no colour or animation. Inactive screens
    // are styled here too, so their looks are in place before they are first opened.
    ApplyMenuLooks(canvas);
}

}  // namespace content
