// Where a tap lands: the topmost graphic that takes taps, passed to its control.
#include <gtest/gtest.h>

#include "engine/scene/Objects.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Raycast.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

// Builds overlapping canvases of one size, with children placed from the centre by anchored
// position, so that what a tap reaches depends on drawing order and on which graphics take taps.
class RaycastTest : public testing_support::EngineTest {
protected:
    GameObject& Canvas(const char* name, int order = 0) {
        GameObject& object = Make(name);
        object.AddComponent<engine::RectTransform>().SetSizeDelta({1920, 1080});
        object.AddComponent<engine::Canvas>().sortingOrder = order;
        return object;
    }
    GameObject& Rect(const char* name, GameObject& parent, glm::vec2 position, glm::vec2 size) {
        GameObject& object = Make(name, &parent);
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        return object;
    }
    /// A button with a label child, like every button of the game.
    engine::Button& Button(GameObject& parent, glm::vec2 position) {
        GameObject& object = Rect("Button", parent, position, {200, 100});
        object.AddComponent<engine::Image>();
        auto& button = object.AddComponent<engine::Button>();
        // The label covers the button's whole area and is drawn over its image, so a tap on the
        // button meets the label first.
        Rect("Label", object, {0, 0}, {200, 100}).AddComponent<engine::Text>();
        return button;
    }
};

TEST_F(RaycastTest, ATapReachesTheTopmostControlThroughItsLabel) {
    GameObject& canvas = Canvas("Menu");
    engine::Button& play = Button(canvas, {300, -200});
    EXPECT_TRUE(engine::ReachableByTap(play)) << "the label on top passes the tap to its button";
    // The button is 200 by 100 around (300, -200), so it spans x 200 to 400 and y -250 to -150.
    // The point (390, -160) is inside; (410, -200) is 10 past the right edge.
    EXPECT_EQ(engine::SelectableAt({300 + 90, -200 + 40}), &play);
    EXPECT_EQ(engine::SelectableAt({300 + 110, -200}), nullptr) << "beside the button";

    // A tap needs a control that would accept it: being topmost is not enough when it is not
    // interactable.
    play.interactable = false;
    EXPECT_FALSE(engine::ReachableByTap(play));
    play.interactable = true;
    play.gameObject().SetActive(false);
    EXPECT_FALSE(engine::ReachableByTap(play));
}

TEST_F(RaycastTest, WhatIsDrawnOverAControlStopsTheTapUnlessItLetsTapsThrough) {
    struct Case {
        const char* name;
        int coverOrder;     // sorting order of the covering canvas; -1: the cover is a later sibling on the button's canvas
        bool takesTaps;
        bool worldSpace;
        bool reachable;
    };
    const Case cases[] = {
        {"a later sibling", -1, true, false, false},
        {"a later sibling that lets taps through", -1, false, false, true},
        {"a canvas of the same order built later", 0, true, false, false},
        {"a canvas of a higher order", 5, true, false, false},
        {"a canvas drawn in the world", 5, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& canvas = Canvas("Menu");
        engine::Button& play = Button(canvas, {0, 0});
        // With -1 the backdrop joins the button's own canvas as a later sibling. Otherwise its
        // canvas is built after the menu, which is what puts it on top when both have order 0.
        GameObject& coverParent = c.coverOrder < 0 ? canvas : Canvas("Dialog", c.coverOrder);
        if (c.worldSpace) coverParent.GetComponent<engine::Canvas>()->renderMode = engine::Canvas::RenderMode::WorldSpace;
        // The backdrop fills its canvas, so it lies over the button in every case and only order,
        // raycastTarget and render mode decide.
        auto& cover = Rect("Backdrop", coverParent, {0, 0}, {1920, 1080}).AddComponent<engine::Image>();
        cover.raycastTarget = c.takesTaps;
        EXPECT_EQ(engine::ReachableByTap(play), c.reachable);
        // No frame runs between cases, so destroyed canvases must stop counting at once: the
        // fourth case's backdrop at order 5 would otherwise block the fifth, which expects the tap
        // to arrive.
        engine::Destroy(canvas);
        // In the sibling cases both names refer to one canvas, which is already destroyed by the
        // line above.
        if (&coverParent != &canvas) engine::Destroy(coverParent);
    }

    // A canvas of a lower order built later is drawn below.
    GameObject& menu = Canvas("Menu", 3);
    engine::Button& play = Button(menu, {0, 0});
    // Hud is built later but has order 0 against 3: sorting order decides first, and build order
    // only settles ties.
    Rect("Backdrop", Canvas("Hud", 0), {0, 0}, {1920, 1080}).AddComponent<engine::Image>();
    EXPECT_TRUE(engine::ReachableByTap(play));
}

}  // namespace
