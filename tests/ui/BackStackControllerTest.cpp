// The back stack of screens: pushing, popping with its two log lines, the
// main menu that never leaves, replacing, and where the back key goes in
// each scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crosspromo/CrossPromoManager.h"
#include "engine/core/Messages.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Objects.h"
#include "ui/BackStackController.h"
#include "shell/UIManager.h"
#include "support/EngineFixture.h"
#include "support/GameFixture.h"

using ui::BackStackController;
using shell::UIManager;

namespace {

using engine::GameObject;

// Runs the controller in a small menu scene built here, with the main menu already on the stack
// and an empty message log when each test begins.
class BackStack : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine().scenes().Register(0, "Splash", [] {});
        // The builder fills the fixture's pointers, so they are null until this scene has loaded.
        // The store and the popup start hidden, which lets a test see that pushing shows them.
        engine().scenes().Register(1, "Menu", [this] {
            mainMenu = &Make("MainMenu");
            store = &Make("StoreMenu");
            popup = &Make("Popup");
            store->SetActive(false);
            popup->SetActive(false);
        });
        engine().scenes().Register(2, "Mission", [] {});
        engine().LoadFirstScene(1);
        // The scene holds no controller, so this call creates it.
        stack = BackStackController::SharedInstance();
        stack->PushScene(mainMenu, false);
        // Cleared last, so that the tests compare only the lines written by their own actions.
        log_.Clear();
    }
    std::vector<std::string> Messages() const { return log_.Texts(engine::LogLevel::Message); }
    // Lists the screens from the bottom of the stack to its top.
    std::vector<GameObject*> Stack() const {
        std::vector<GameObject*> screens;
        for (const auto& screen : stack->menuStack) screens.push_back(screen.get());
        return screens;
    }

    BackStackController* stack = nullptr;
    GameObject* mainMenu = nullptr;
    GameObject* store = nullptr;
    GameObject* popup = nullptr;
};

TEST_F(BackStack, TheBackKeyOnTheMainMenuAloneLogsBothLinesAndLeavesIt) {
    PressBack();
    RunFrames(1);
    // The count in both lines is the size before the pop. Here nothing is removed after them,
    // because the main menu is the only entry.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Peak : MainMenu  count :    1", "Menu Stack : 1"}));
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_EQ(Stack(), std::vector<GameObject*>{mainMenu});
}

TEST_F(BackStack, BackHidesAScreenPushedOverTheMainMenuAndShowsTheMenuAgain) {
    stack->PushScene(store, true);
    EXPECT_FALSE(mainMenu->activeSelf());
    EXPECT_TRUE(store->activeSelf());
    PressBack();
    RunFrames(1);
    // Two entries are logged although one is left afterwards: the lines are written before the
    // store comes off.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Peak : StoreMenu  count :    2", "Menu Stack : 2"}));
    EXPECT_FALSE(store->activeSelf());
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_EQ(Stack(), std::vector<GameObject*>{mainMenu});
}

TEST_F(BackStack, APopupPushedWithoutHidingLeavesTheScreenBelowAsItWas) {
    stack->PushScene(store, true);
    stack->PushScene(popup, false);
    EXPECT_TRUE(store->activeSelf()) << "still visible under the popup";
    EXPECT_TRUE(popup->activeSelf());
    // The pop shows the screen below the popup, which was never hidden, so the store stays as it
    // was and the main menu stays hidden under it.
    PressBack();
    RunFrames(1);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(store->activeSelf());
    EXPECT_FALSE(mainMenu->activeSelf());
    EXPECT_EQ(Stack(), (std::vector<GameObject*>{mainMenu, store}));
}

TEST_F(BackStack, PushingTheTopAgainChangesNothing) {
    stack->PushScene(store, true);
    stack->PushScene(store, true);
    // The hide flag differs from the earlier pushes, yet it has no effect either, because the
    // screen is already on top.
    stack->PushScene(store, false);
    EXPECT_EQ(Stack(), (std::vector<GameObject*>{mainMenu, store}));
    EXPECT_TRUE(store->activeSelf());
    EXPECT_FALSE(mainMenu->activeSelf());
    stack->PushScene(nullptr, true);
    EXPECT_EQ(stack->Count(), 2u) << "a missing screen is skipped";
    EXPECT_TRUE(store->activeSelf());
}

TEST_F(BackStack, PopOnAnEmptyStackWritesOnlyTheFirstLine) {
    // A pop would not remove the lone main menu, so the stack is emptied by replacing it with no
    // screen.
    stack->Replace(nullptr);
    ASSERT_EQ(stack->Count(), 0u);
    log_.Clear();
    stack->PopScene();
    // With no top the name is blank and the count is 0, and the pop ends before the second line.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Peak :   count :    0"});
    EXPECT_EQ(stack->Peak(), nullptr);
}

TEST_F(BackStack, OnlyALoneScreenNamedMainMenuStays) {
    struct Case {
        const char* name;
        bool stays;
    };
    // The name has to match in case as well, so "mainmenu" is popped like an ordinary screen.
    for (const Case& c : {Case{"MainMenu", true}, Case{"StoreMenu", false}, Case{"mainmenu", false}}) {
        SCOPED_TRACE(c.name);
        auto& screen = Make(c.name);
        // Replacing everything leaves one entry in each round, whatever the round before left on
        // the stack.
        stack->ReplaceAllWithScene(&screen);
        stack->PopScene();
        EXPECT_EQ(screen.activeSelf(), c.stays);
        EXPECT_EQ(stack->Count(), c.stays ? 1u : 0u);
    }
    // Two entries pop whatever the top is called: the rule is for a lone main menu.
    stack->ReplaceAllWithScene(store);
    stack->PushScene(mainMenu, true);
    stack->PopScene();
    EXPECT_FALSE(mainMenu->activeSelf());
    EXPECT_TRUE(store->activeSelf());
}

TEST_F(BackStack, ReplacingEmptiesTheStackWithOrWithoutTheNewScreen) {
    stack->PushScene(store, true);
    stack->ReplaceAllWithScene(popup);
    EXPECT_FALSE(store->activeSelf()) << "the old top is hidden";
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(Stack(), std::vector<GameObject*>{popup});

    auto& gamePlay = Make("GamePlayMenu");
    // Hidden first, so that its being active afterwards proves that Replace showed it.
    gamePlay.SetActive(false);
    stack->Replace(&gamePlay);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(gamePlay.activeSelf());
    EXPECT_EQ(stack->Count(), 0u) << "shown outside the stack";
    EXPECT_EQ(stack->Peak(), nullptr);

    // The stack is empty at this point, so there is no old top to hide and the main menu becomes
    // the only entry.
    stack->ReplaceAllWithScene(mainMenu);
    EXPECT_TRUE(gamePlay.activeSelf()) << "not on the stack, so not hidden by it";
    EXPECT_EQ(Stack(), std::vector<GameObject*>{mainMenu});
    EXPECT_EQ(stack->Peak(), mainMenu);
}

TEST_F(BackStack, AScreenDestroyedOnTheStackIsSkipped) {
    stack->PushScene(store, true);
    engine::Destroy(*store);
    // The dead entry still takes a place on the stack but reads as null. The pop removes it and
    // shows the main menu below without logging an error.
    EXPECT_EQ(stack->Peak(), nullptr);
    stack->PopScene();
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_EQ(Stack(), std::vector<GameObject*>{mainMenu});
    EXPECT_TRUE(Errors().empty());
}

TEST_F(BackStack, TheBackKeyIsIgnoredWhileTheMoreGamesListIsUp) {
    auto& crossPromo = Make("CrossPromoManager").AddComponent<CrossPromoSDK::CrossPromoManager>();
    stack->PushScene(store, true);
    crossPromo.isCrossPromoListDisplayed = true;
    PressBack();
    RunFrames(1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(store->activeSelf());
    // The press made while the list was up is dropped and not kept for later, so the store closes
    // only on a new press.
    crossPromo.isCrossPromoListDisplayed = false;
    PressBack();
    RunFrames(1);
    EXPECT_FALSE(store->activeSelf());
}

// Stands in for the menu controller's pause toggle on its object.
class PauseToggleDouble : public engine::Behaviour {
public:
    int toggles = 0;
    void ToggleGamePause() { ++toggles; }
    // Makes the method callable by its message name, so the sender does not need to know this
    // type. The table is static: it is built once and shared by all instances.
    const engine::MessageTable* Messages() const override {
        static const auto table =
            engine::MessageTableFor<PauseToggleDouble>().Call("ToggleGamePause", &PauseToggleDouble::ToggleGamePause);
        return &table;
    }
};

TEST_F(BackStack, InTheMissionSceneTheBackKeyTogglesPauseAndLeavesTheStackAlone) {
    auto& uiObject = Make("UIManager");
    uiObject.AddComponent<UIManager>();
    // Sits on the same object as the UIManager, where the toggle message arrives.
    auto& toggle = uiObject.AddComponent<PauseToggleDouble>();
    // Without this the load would destroy the object with the menu scene, and the toggle reference
    // used below would dangle.
    engine::DontDestroyOnLoad(uiObject);
    engine::SceneManager::LoadSceneAsync(2);
    // The load is asynchronous and needs frames to finish; the assertion after it stops the test
    // if the mission scene is not active yet.
    RunFrames(3);
    ASSERT_EQ(engine::SceneManager::ActiveSceneIndex(), 2);
    ASSERT_EQ(BackStackController::SharedInstance(), stack) << "kept across the load";
    const auto before = Stack();
    log_.Clear();

    PressBack();
    RunFrames(1);
    EXPECT_EQ(toggle.toggles, 1);
    PressBack();
    // A second frame after the press would reveal a toggle that repeats while no new press has
    // come.
    RunFrames(2);
    EXPECT_EQ(toggle.toggles, 2) << "once per press";
    EXPECT_TRUE(Messages().empty()) << "no pop";
    EXPECT_EQ(Stack().size(), before.size());
}

TEST_F(BackStack, TheSharedInstanceIsMadeOnDemandOnceAndALaterControllerGoes) {
    EXPECT_EQ(BackStackController::SharedInstance(), stack);
    EXPECT_EQ(stack->gameObject().name(), "BackStackController");
    // The reference turns false once its object is destroyed, where a plain pointer would dangle.
    // Adding the second controller removes its whole object, not just the component.
    const engine::Ref<GameObject> copy(&Make("SecondStack"));
    copy->AddComponent<BackStackController>();
    EXPECT_FALSE(copy) << "destroyed at once";
    EXPECT_EQ(BackStackController::SharedInstance(), stack);
    EXPECT_EQ(engine::FindObjectsOfType<BackStackController>().size(), 1u);

    // Asked for twice inside one builder (before any Awake ran): still one.
    BackStackController* first = nullptr;
    BackStackController* second = nullptr;
    engine().scenes().Register(3, "Fresh", [&] {
        first = BackStackController::SharedInstance();
        second = BackStackController::SharedInstance();
    });
    // The controller outlives scene loads, so it has to go first; otherwise the builder would be
    // handed the old one and nothing would be created.
    engine::Destroy(stack->gameObject());
    engine::SceneManager::LoadSceneAsync(3);
    // The builder writes to this test's local variables, so it has to run within these frames,
    // while they still exist.
    RunFrames(3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(engine::FindObjectsOfType<BackStackController>().size(), 1u);
    EXPECT_EQ(first->Count(), 0u) << "a new controller starts empty";
}

// In the game's own scenes: the splash scene brings the controller, so the
// back key works from the first frame, and that one controller is the menu's.
class BackStackInTheGame : public testing_support::GameTest {
protected:
    // The game's own scenes may log other messages, so only the two kinds of line that a pop
    // writes are kept.
    std::vector<std::string> PopLines() const {
        std::vector<std::string> lines;
        for (const auto& text : log_.Texts(engine::LogLevel::Message))
            if (text.starts_with("Peak") || text.starts_with("Menu Stack")) lines.push_back(text);
        return lines;
    }
};

TEST_F(BackStackInTheGame, TheSplashSceneBringsTheControllerThatTheMenuKeeps) {
    RunFrames(2);
    ASSERT_EQ(ActiveScene(), content::SPLASH_SCENE);
    // Searches instead of asking for the shared instance, which would create a controller and hide
    // that the scene lacked one.
    BackStackController* controller = engine::FindObjectOfType<BackStackController>();
    ASSERT_NE(controller, nullptr) << "none made on demand: the scene has it";
    log_.Clear();
    PressBack();
    RunFrames(1);
    // Nothing has been pushed in the splash scene, so the pop finds an empty stack and writes just
    // the first line.
    EXPECT_EQ(PopLines(), std::vector<std::string>{"Peak :   count :    0"}) << "the back key pops in the splash";

    ASSERT_TRUE(RunUntilScene(content::MENU_SCENE, 10.0));
    RunFrames(1);
    // The same pointer after the change of scene shows that the splash scene's controller was
    // kept, and the count below rules out a second one from the menu scene.
    EXPECT_EQ(BackStackController::SharedInstance(), controller);
    EXPECT_EQ(engine::FindObjectsOfType<BackStackController>().size(), 1u);
    EXPECT_EQ(controller->Peak(), engine::GameObject::Find("UIManager/Canvas/MainMenu"));
}

}  // namespace
