/*
 * Checks the numbers behind UI elements: that a RectTransform and its Transform share one position
 * and scale, that anchors, pivot and size delta give the expected rectangles, and that an Image
 * limits its fill amount. Rectangles are measured from the element's own pivot, and local
 * positions from the parent's pivot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/scene/Objects.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::RectTransform;
using glm::vec2;
using glm::vec3;

namespace {

class LayoutTest : public testing_support::EngineTest {
protected:
    RectTransform& MakeRect(const char* name, GameObject* parent = nullptr) {
        return Make(name, parent).AddComponent<RectTransform>();
    }
};

TEST_F(LayoutTest, ScaleAndPositionHaveOneTruthInTheTransform) {
    RectTransform& element = MakeRect("Badge");
    engine::Transform& transform = element.transform();
    transform.SetLocalScale(vec3(0.0f, 0.0f, 1.0f));  // what a scale tween writes
    EXPECT_EQ(element.localScale(), vec3(0.0f, 0.0f, 1.0f));
    element.SetLocalScale(vec3(1.2f, 1.2f, 0.0f));
    EXPECT_EQ(transform.localScale(), vec3(1.2f, 1.2f, 0.0f));

    transform.SetLocalPosition(vec3(550.0f, 20.0f, 3.0f));  // what a move tween writes
    EXPECT_EQ(element.anchoredPosition(), vec2(550.0f, 20.0f));
    element.SetAnchoredPosition(vec2(-1000.0f, 20.0f));
    EXPECT_EQ(transform.localPosition(), vec3(-1000.0f, 20.0f, 3.0f)) << "z is left alone";
}

TEST_F(LayoutTest, AnchorsPlaceAndSizeAnElementInItsParentsRectangle) {
    RectTransform& screen = MakeRect("Canvas");
    screen.SetSizeDelta(vec2(800.0f, 600.0f));
    // The pivot is in the middle unless set, so the left edge is -0.5 * 800 = -400 and the bottom
    // is -0.5 * 600 = -300.
    EXPECT_EQ(screen.rect(), (RectTransform::Rect{-400.0f, -300.0f, 800.0f, 600.0f}));

    // A bar stretched along the top edge, 50 high, 10 in from either side.
    RectTransform& bar = MakeRect("TopBar", &screen.gameObject());
    bar.SetAnchorMin(vec2(0.0f, 1.0f));
    bar.SetAnchorMax(vec2(1.0f, 1.0f));
    bar.SetPivot(vec2(0.5f, 1.0f));
    bar.SetSizeDelta(vec2(-20.0f, 50.0f));
    bar.SetAnchoredPosition(vec2(0.0f, -5.0f));
    // The anchors span the full width and no height: 800 - 20 = 780 wide, 0 + 50 = 50 high. With
    // the pivot at the middle of the top edge, the rectangle runs from -390 and from -50.
    EXPECT_EQ(bar.rect(), (RectTransform::Rect{-390.0f, -50.0f, 780.0f, 50.0f}));
    // The screen's top edge is at 300, and the anchored position takes 5 off.
    EXPECT_EQ(bar.transform().localPosition(), vec3(0.0f, 295.0f, 0.0f));

    // A button pinned to the bar's right end.
    RectTransform& close = MakeRect("Close", &bar.gameObject());
    close.SetAnchorMin(vec2(1.0f, 0.5f));
    close.SetAnchorMax(vec2(1.0f, 0.5f));
    close.SetAnchoredPosition(vec2(-30.0f, 0.0f));
    // The bar's right edge is at -390 + 780 = 390, less 30 gives 360. Half its height below its
    // top pivot is -25.
    EXPECT_EQ(close.transform().localPosition(), vec3(360.0f, -25.0f, 0.0f));

    // A wider screen: both keep their anchored positions and follow their anchors.
    screen.SetSizeDelta(vec2(1000.0f, 600.0f));
    EXPECT_EQ(bar.anchoredPosition(), vec2(0.0f, -5.0f));
    EXPECT_EQ(bar.rect().width, 980.0f);
    EXPECT_EQ(close.anchoredPosition(), vec2(-30.0f, 0.0f));
    // The bar is now 980 wide, so its right edge is at 490, less 30 gives 460.
    EXPECT_EQ(close.transform().localPosition(), vec3(460.0f, -25.0f, 0.0f));
}

TEST_F(LayoutTest, FillAmountStaysBetweenZeroAndOne) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float set;
        float expected;
    };
    const Case cases[] = {{0.25f, 0.25f}, {-0.5f, 0.0f}, {1.5f, 1.0f}, {inf, 1.0f}, {-inf, 0.0f},
                          {0.0f, 0.0f},   {1.0f, 1.0f}};
    auto& image = Make("LoadingBar").AddComponent<engine::Image>();
    EXPECT_EQ(image.fillAmount(), 1.0f);
    for (const Case& c : cases) {
        image.SetFillAmount(c.set);
        EXPECT_EQ(image.fillAmount(), c.expected) << "set " << c.set;
    }
    // A value that is neither a limit nor the initial 1, so a NaN turned into any of those would
    // show.
    image.SetFillAmount(0.4f);
    image.SetFillAmount(std::nanf(""));
    EXPECT_EQ(image.fillAmount(), 0.4f) << "a NaN leaves the bar where it was";
}

}  // namespace
