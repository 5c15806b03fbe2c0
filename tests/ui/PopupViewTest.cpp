// The one popup, reused for every message: what each Init shows and wires,
// that a press pops the back stack before its callback, and that only the
// last Init's callbacks are ever called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/BackStackController.h"
#include "support/EngineFixture.h"
#include "ui/PopupView.h"

using ui::BackStackController;
using ui::PopupView;

namespace {

using engine::GameObject;

// The fixture holds one screen with one popup above it in the same canvas. Tests fill the popup
// through Show, press its buttons by path, and read the results from calls and receivedPopup.
class Popup : public testing_support::EngineTest {
protected:
    // The scene must be registered before it is loaded, and loaded before the push, because
    // BuildMenu is what sets screen. The tests then start with a stack of one entry, the screen.
    void SetUp() override {
        EngineTest::SetUp();
        engine().scenes().Register(1, "Menu", [this] { BuildMenu(); });
        engine().LoadFirstScene(1);
        stack = BackStackController::SharedInstance();
        stack->PushScene(screen, false);
        RunFrames(1);
    }
    // The object names matter: they make up the paths, such as "Canvas/Popup/Left", that the tests
    // click.
    void BuildMenu() {
        auto& canvas = Make("Canvas");
        screen = &Make("StoreMenu", &canvas);
        popupObject = &Make("Popup", &canvas);
        view = &popupObject->AddComponent<PopupView>();
        view->headingText = &Make("Heading", popupObject).AddComponent<engine::Text>();
        view->bodyText = &Make("Body", popupObject).AddComponent<engine::Text>();
        const char* names[] = {"Left", "Middle", "Right"};
        // These arrays hold the addresses of the view's own fields, in the same order as the
        // names, so one loop can wire all three buttons. Index 1, for example, fills middleButton
        // and middleButtonText under "Middle".
        engine::Ref<engine::Button>* buttons[] = {&view->leftButton, &view->middleButton, &view->rightButton};
        engine::Ref<engine::Text>* titles[] = {&view->leftButtonText, &view->middleButtonText,
                                               &view->rightButtonText};
        for (int i = 0; i < 3; ++i) {
            auto& button = Make(names[i], popupObject);
            *buttons[i] = &button.AddComponent<engine::Button>();
            *titles[i] = &Make("Title", &button).AddComponent<engine::Text>();
        }
        // The popup starts switched off, so a test that finds it active knows that a push did it.
        popupObject->SetActive(false);
    }
    /// As the menu controller shows a popup: fill it, then push it without hiding the screen below.
    void Show(const std::string& heading, const std::string& body, const std::string& title1,
              PopupView::ButtonClickEvent click1, const std::string& title2 = "",
              PopupView::ButtonClickEvent click2 = {}, const std::string& title3 = "",
              PopupView::ButtonClickEvent click3 = {}) {
        view->Init(heading, body, title1, std::move(click1), title2, std::move(click2), title3, std::move(click3));
        stack->PushScene(popupObject, false);
    }
    // The name is captured by value because the callback runs long after this call has returned.
    // Each press adds one entry, so calls keeps both the order and any repeats.
    PopupView::ButtonClickEvent Record(const std::string& name) {
        return [this, name](GameObject& popup) {
            calls.push_back(name);
            receivedPopup = &popup;
        };
    }

    BackStackController* stack = nullptr;
    GameObject* screen = nullptr;
    GameObject* popupObject = nullptr;
    PopupView* view = nullptr;
    std::vector<std::string> calls;
    GameObject* receivedPopup = nullptr;
};

TEST_F(Popup, InitFillsTheLabelsAndShowsOnlyTheButtonsInUse) {
    Show("Reward", "You have got 150 coins", "Claim", [](GameObject&) {});
    EXPECT_TRUE(popupObject->activeSelf());
    EXPECT_TRUE(screen->activeSelf()) << "the screen below stays visible";
    EXPECT_EQ(view->headingText->text, "Reward");
    EXPECT_EQ(view->bodyText->text, "You have got 150 coins");
    EXPECT_EQ(view->leftButtonText->text, "Claim");
    EXPECT_TRUE(view->leftButton->gameObject().activeSelf());
    EXPECT_FALSE(view->middleButton->gameObject().activeSelf());
    EXPECT_FALSE(view->rightButton->gameObject().activeSelf());
}

// Filling and showing are separate steps: after Init alone the stack still holds just the screen.
TEST_F(Popup, InitDoesNotShowThePopupByItself) {
    view->Init("Reward", "body", "Claim", {}, "", {}, "", {});
    EXPECT_FALSE(popupObject->activeSelf());
    EXPECT_EQ(stack->Count(), 1u);
}

// The one-button message leaves the middle button switched off, so the second Init has to switch
// it on again as well as set its title.
TEST_F(Popup, AOneButtonPopupThenATwoButtonOneOnTheSameObjectShowsTheSecondButtonAgain) {
    Show("Reward", "You have got 1 grenade", "Claim", Record("claim"));
    ASSERT_TRUE(ClickButton("Canvas/Popup/Left"));
    Show("Not Enough Cash!", "Watch a video?", "Cancel", Record("cancel"), "Watch Video", Record("watch"));
    EXPECT_TRUE(view->middleButton->gameObject().activeSelf());
    EXPECT_EQ(view->middleButtonText->text, "Watch Video");
    EXPECT_FALSE(view->rightButton->gameObject().activeSelf());
    ASSERT_TRUE(ClickButton("Canvas/Popup/Middle"));
    EXPECT_EQ(calls, (std::vector<std::string>{"claim", "watch"}));
}

// A callback alone is enough to bring a button into use, even when its title is empty.
TEST_F(Popup, ASecondButtonWithAnEmptyTitleButACallbackIsShownAndWorks) {
    Show("Heading", "Body", "OK", {}, "", Record("second"));
    EXPECT_TRUE(view->middleButton->gameObject().activeSelf());
    EXPECT_EQ(view->middleButtonText->text, "");
    ASSERT_TRUE(ClickButton("Canvas/Popup/Middle"));
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
}

// Both Inits fill all three buttons, so a handler left over from the first would show up as a
// "first-" entry in calls.
TEST_F(Popup, AfterTwoInitsAPressCallsOnlyTheSecondCallsCallback) {
    view->Init("One", "", "A", Record("first-left"), "B", Record("first-middle"), "C", Record("first-right"));
    Show("Two", "", "A", Record("second-left"), "B", Record("second-middle"), "C", Record("second-right"));
    for (const char* button : {"Left", "Middle", "Right"}) {
        // A press pops the popup, so it is pushed again before the next one. Init is not repeated,
        // which keeps the second call's handlers in place for all three presses.
        stack->PushScene(popupObject, false);
        ASSERT_TRUE(ClickButton(std::string("Canvas/Popup/") + button));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"second-left", "second-middle", "second-right"}));
    // Handlers that piled up would give two listeners here, one for each Init.
    EXPECT_EQ(view->leftButton->onClick.ListenerCount(), 1u) << "the first call's handlers are gone";
}

TEST_F(Popup, APressPopsExactlyOneEntryBeforeItsCallbackRuns) {
    for (const char* button : {"Left", "Middle", "Right"}) {
        SCOPED_TRACE(button);
        // Both start at values that fail the checks below, so a callback that never ran cannot
        // pass unnoticed.
        std::size_t countSeen = 0;
        bool popupShownInCallback = true;
        // The state is recorded inside the callback, since looking after the click could not tell
        // whether the pop came first. The locals are captured by reference, so these callbacks
        // must not be pressed once this pass of the loop has ended.
        const auto check = [&](GameObject& popup) {
            countSeen = stack->Count();
            popupShownInCallback = popup.activeSelf();
            receivedPopup = &popup;
        };
        Show("H", "B", "1", check, "2", check, "3", check);
        const std::size_t before = stack->Count();
        ASSERT_TRUE(ClickButton(std::string("Canvas/Popup/") + button));
        // With the popup over the screen the count is 2 before the press, so the callback should
        // see 1.
        EXPECT_EQ(countSeen, before - 1);
        EXPECT_FALSE(popupShownInCallback) << "popped before the callback";
        EXPECT_EQ(receivedPopup, popupObject) << "the callback gets the popup's own object";
        EXPECT_EQ(stack->Peak(), screen);
        EXPECT_TRUE(screen->activeSelf());
    }
}

// A title alone also brings a button into use. Its press still pops the stack, and the missing
// callback must be passed over without an error.
TEST_F(Popup, AButtonWithATitleButNoCallbackOnlyCloses) {
    Show("H", "B", "Close", {}, "Later", {});
    ASSERT_TRUE(ClickButton("Canvas/Popup/Middle"));
    EXPECT_FALSE(popupObject->activeSelf());
    EXPECT_EQ(stack->Peak(), screen);
    EXPECT_TRUE(Errors().empty());
}

// All three buttons get a recording callback, so an empty calls list shows that the back key did
// not act as a press of any of them.
TEST_F(Popup, TheBackKeyClosesThePopupWithoutAnyCallback) {
    Show("H", "B", "1", Record("1"), "2", Record("2"), "3", Record("3"));
    PressBack();
    RunFrames(1);
    EXPECT_FALSE(popupObject->activeSelf());
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_TRUE(calls.empty());
}

// The inner Show refills the same popup while the middle button's press is still being handled, so
// that press must cope with its own callbacks being replaced. This works because the pop comes
// first: the count goes from 2 to 1, then back to 2 when the callback pushes.
TEST_F(Popup, ACallbackThatOpensAnotherPopupPutsItOverTheScreenBelow) {
    Show("Not Enough Cash!", "", "Cancel", {}, "Watch Video", [this](GameObject&) {
        Show("Reward", "You have got 150 coins", "Claim", Record("claim"));
    });
    ASSERT_TRUE(ClickButton("Canvas/Popup/Middle"));
    EXPECT_TRUE(popupObject->activeSelf());
    EXPECT_EQ(view->headingText->text, "Reward");
    // The second message has one button, so the button just pressed must now be hidden.
    EXPECT_FALSE(view->middleButton->gameObject().activeSelf());
    EXPECT_EQ(stack->Count(), 2u);
    ASSERT_TRUE(ClickButton("Canvas/Popup/Left"));
    EXPECT_EQ(calls, std::vector<std::string>{"claim"});
    EXPECT_EQ(stack->Peak(), screen);
}

TEST_F(Popup, HideSwitchesThePopupOffAndDestroyRemovesIt) {
    Show("H", "B", "OK", {});
    view->Hide();
    EXPECT_FALSE(popupObject->activeSelf());
    // The Ref is taken before Destroy because it turns false once its object is gone, while the
    // raw popupObject pointer would not change. No frame runs in between, so the removal has to be
    // visible at once.
    const engine::Ref<GameObject> popup(popupObject);
    view->Destroy();
    EXPECT_FALSE(popup);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
