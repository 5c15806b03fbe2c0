/*
 * Tests how a Button takes or refuses a press and how its onClick listeners are called, removed
 * and skipped. Most tests build the same Canvas/Panel/Play tree, whose button already has a
 * listener counting into presses, then press with Click and compare the count. Destroy makes an
 * object unusable at once but its memory goes later, so tests that care about freed objects run
 * frames afterwards. Input overlays and the ClickButton helper are covered by the same means.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Objects.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

using engine::Button;
using engine::GameObject;
using engine::Ref;

namespace {

class ButtonTest : public testing_support::EngineTest {
protected:
    // Canvas/Panel/Play, with a listener that counts presses.
    Button& MakePlayButton() {
        GameObject& canvas = Make("Canvas");
        GameObject& panel = Make("Panel", &canvas);
        GameObject& play = Make("Play", &panel);
        Button& button = play.AddComponent<Button>();
        button.onClick.AddListener([this] { ++presses; });
        return button;
    }
    int presses = 0;
};

TEST_F(ButtonTest, PressIsRefusedUnlessInteractableEnabledAndActive) {
    struct Case {
        const char* name;
        // Breaks one condition on a button that was just shown to work.
        std::function<void(Button&)> spoil;
    };
    const Case cases[] = {
        {"not interactable", [](Button& b) { b.interactable = false; }},
        {"disabled", [](Button& b) { b.SetEnabled(false); }},
        {"object inactive", [](Button& b) { b.gameObject().SetActive(false); }},
        {"parent inactive", [](Button& b) { b.transform().parent()->gameObject().SetActive(false); }},
        {"object destroyed", [](Button& b) { engine::Destroy(b.gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presses = 0;
        Button& button = MakePlayButton();
        // Fetched before the button is spoiled, since one case destroys the button's object and
        // the tree above it must still be reachable for the cleanup.
        GameObject& canvas = button.transform().root().gameObject();
        // Shows that the press works beforehand, so that the later refusal can only come from the
        // spoiling.
        ASSERT_TRUE(button.Click());
        ASSERT_EQ(presses, 1);
        c.spoil(button);
        EXPECT_FALSE(button.Click());
        EXPECT_EQ(presses, 1);
        // Takes the whole tree down, and the frame lets it be freed, so the next case does not
        // meet a second Canvas/Panel/Play.
        engine::Destroy(canvas);
        RunFrames(1);
    }
}

// A shown ad covers the game as on a phone: taps, touch buttons and the back key
// land on it until the last overlay is gone.
TEST_F(ButtonTest, AFullScreenOverlayTakesEveryInputUntilTheLastOneGoes) {
    Button& button = MakePlayButton();
    engine::InputState& input = engine().input();
    // Held down from here on and never set again: GetButton must hide it while covered and report
    // it once more when the last overlay goes.
    input.SetButton("Fire", true);
    input.AddOverlay();
    input.AddOverlay();
    input.PressKey(engine::KeyCode::Escape);
    RunFrames(1);
    EXPECT_FALSE(button.Click());
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::Escape));
    EXPECT_FALSE(engine::Input::GetButton("Fire"));
    input.RemoveOverlay();
    RunFrames(1);
    EXPECT_FALSE(button.Click()) << "one overlay is still up";
    input.RemoveOverlay();
    input.RemoveOverlay();  // one too many changes nothing
    RunFrames(1);
    EXPECT_TRUE(button.Click());
    EXPECT_TRUE(engine::Input::GetButton("Fire"));
    EXPECT_EQ(presses, 1);
    // Shows that the surplus removal was not counted. Had it brought the count to -1, this overlay
    // would only bring it back to 0 and the input would not be covered.
    input.AddOverlay();
    EXPECT_TRUE(engine::Input::IsCovered());
}

TEST_F(ButtonTest, RemovingListenersStopsTheirCalls) {
    Button& button = MakePlayButton();
    std::vector<std::string> calls;
    // The returned handle is what RemoveListener needs to pick out this one listener.
    const auto first = button.onClick.AddListener([&] { calls.push_back("first"); });
    button.onClick.AddListener([&] { calls.push_back("second"); });
    EXPECT_TRUE(button.onClick.RemoveListener(first));
    button.Click();
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
    EXPECT_EQ(presses, 1);

    // This also drops the counting listener from MakePlayButton, which is why presses stays at 1
    // after the next press.
    button.onClick.RemoveAllListeners();
    EXPECT_TRUE(button.Click()) << "a button without listeners still takes the press";
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonTest, ListenerDestroyingTheButtonsObjectMidPressIsSafe) {
    Button& button = MakePlayButton();
    Ref<Button> ref(button);
    std::vector<std::string> calls;
    button.onClick.AddListener([&] {
        calls.push_back("close");
        // Destroys the tree that holds the very button whose listeners are being called. The calls
        // still to come must not depend on that button being alive.
        engine::Destroy(button.transform().root().gameObject());
    });
    button.onClick.AddListener([&] { calls.push_back("sound"); });
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "sound"}))
        << "the listeners attached when the press began all hear it";
    // The Ref is already false although no frame has run. The memory is still there until the
    // frames below, which is what allows the call to Click on the next line.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(button.Click()) << "the destroyed button takes no further press this frame";
    RunFrames(2);  // frees the object; the sanitizer build checks nothing still points into it
    EXPECT_EQ(GameObject::Find("Canvas/Panel/Play"), nullptr);
}

TEST_F(ButtonTest, ThrowingListenerIsLoggedAndTheNextOneStillRuns) {
    Button& button = MakePlayButton();
    // Without this the fixture's own listener would count too, and presses would be 2.
    button.onClick.RemoveAllListeners();
    button.onClick.AddListener([] { throw std::runtime_error("store closed"); });
    button.onClick.AddListener([&] { ++presses; });
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Exception: store closed"});
}

// A screen's handler attached to a button that outlives the screen: once the
// screen's component is freed, a press must not call into it.
TEST_F(ButtonTest, ListenerOfADestroyedOwnerIsSkipped) {
    Button& button = MakePlayButton();
    struct Screen : engine::Behaviour {
        // Points to a counter outside the component, so that it can still be read after the screen
        // is freed.
        int* opened = nullptr;
        void OnPlayClicked() { ++*opened; }
    };
    int opened = 0;
    Screen& screen = Make("Screen").AddComponent<Screen>();
    screen.opened = &opened;
    // The lambda holds a plain reference to the screen, which dangles once the screen is freed.
    // Passing the screen as owner is what lets the button skip the call.
    button.onClick.AddListener(screen, [&screen] { screen.OnPlayClicked(); });
    button.Click();
    EXPECT_EQ(opened, 1);

    engine::Destroy(screen.gameObject());
    RunFrames(1);
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(presses, 2) << "listeners without an owner still run";
}

// A full path, a bare name and a partial path such as Panel/Label all find their object.
// EXPECT_NONFATAL_FAILURE catches the test failure that ClickButton raises, so this test passes
// only if that failure occurs with the given text.
TEST_F(ButtonTest, ClickButtonPressesByPathAndFailsLoudlyWhenThePressCannotHappen) {
    Button& play = MakePlayButton();
    Make("Label", &play.transform().parent()->gameObject());
    EXPECT_TRUE(ClickButton("Canvas/Panel/Play"));
    EXPECT_TRUE(ClickButton("Play"));
    EXPECT_EQ(presses, 2);

    bool result = true;
    EXPECT_NONFATAL_FAILURE(result = ClickButton("Canvas/Missing"), "no active object at \"Canvas/Missing\"");
    EXPECT_FALSE(result);
    EXPECT_NONFATAL_FAILURE(result = ClickButton("Panel/Label"), "\"Panel/Label\" has no Button");
    EXPECT_FALSE(result);
    play.interactable = false;
    EXPECT_NONFATAL_FAILURE(result = ClickButton("Play"), "not interactable");
    EXPECT_FALSE(result);
    // Each condition is restored before the next is broken, so the message belongs to one cause
    // alone.
    play.interactable = true;
    play.SetEnabled(false);
    EXPECT_NONFATAL_FAILURE(result = ClickButton("Play"), "is disabled");
    EXPECT_FALSE(result);
    play.SetEnabled(true);
    // An inactive object is not found at all, so the message speaks of the path and not of the
    // button.
    play.gameObject().SetActive(false);
    EXPECT_NONFATAL_FAILURE(result = ClickButton("Play"), "no active object at \"Play\"");
    EXPECT_FALSE(result);
    EXPECT_EQ(presses, 2);
}

}  // namespace
