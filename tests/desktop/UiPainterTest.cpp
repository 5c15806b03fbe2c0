// The interface as the window lays it out and hit-tests it, headless: rect
// transforms placed against the canvas's reference size scaled to the frame
// (anchors, pivot, scale, rotation), fills, the looks of controls, the
// drawing order, and which control a tap reaches.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "content/UiBuild.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/Transform.h"
#include "desktop/FramePainter.h"
#include "desktop/TextPainter.h"
#include "desktop/UiPainter.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using desktop::CollectUi;
using desktop::SelectableAt;

constexpr int W = 960;  // half the reference size: one canvas unit is half a pixel
constexpr int H = 540;

class UiLayout : public testing_support::EngineTest {
protected:
    GameObject& Canvas() { return content::MakeCanvas("Canvas"); }
    glm::vec4 Box(const GameObject& object) {
        for (const auto& element : CollectUi(engine().world(), W, H))
            if (element.object == &object) return element.quad.Bounds();
        ADD_FAILURE() << object.name() << " not laid out";
        return {};
    }
};

void ExpectBox(glm::vec4 actual, glm::vec4 expected) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 0.51f) << "component " << i;
}

TEST_F(UiLayout, RectTransformsArePlacedFromAnchorsPivotScaleAndRotation) {
    GameObject& canvas = Canvas();
    // Centred, 400 x 100 units at (200, 100) from the centre: 200 x 50 pixels, y down.
    GameObject& centred = content::MakeRect("Centred", canvas, {200, 100}, {400, 100});
    ExpectBox(Box(centred), {480 + 100 - 100, 270 - 50 - 25, 480 + 100 + 100, 270 - 50 + 25});
    // Stretched across the top edge: anchors (0, 1)-(1, 1), 80 tall, pivot at its top.
    GameObject& strip = GameObject::Create("Strip", &canvas);
    auto& rect = strip.AddComponent<engine::RectTransform>();
    rect.SetAnchorMin({0, 1});
    rect.SetAnchorMax({1, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta({0, 80});
    rect.SetAnchoredPosition({0, 0});
    ExpectBox(Box(strip), {0, 0, W, 40});
    // Scaled by two about its centre, then a quarter turn: 100 x 200 pixels.
    GameObject& turned = content::MakeRect("Turned", canvas, {0, 0}, {200, 100});
    turned.transform().SetLocalScale(glm::vec3(2.0f));
    turned.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    ExpectBox(Box(turned), {480 - 50, 270 - 100, 480 + 50, 270 + 100});
    // A child follows its parent's scale.
    GameObject& child = content::MakeRect("Child", centred, {0, 0}, {100, 100});
    centred.transform().SetLocalScale(glm::vec3(0.5f));
    ExpectBox(Box(child), {580 - 12.5f, 220 - 12.5f, 580 + 12.5f, 220 + 12.5f});
}

TEST_F(UiLayout, TheTopmostTapTargetDecidesAndOnlyInteractableControlsTakeTheTap) {
    GameObject& canvas = Canvas();
    auto& below = content::MakeButton("Below", canvas, "Below", {0, 0}, canvas, nullptr, {400, 200});
    auto& above = content::MakeButton("Above", canvas, "Above", {100, 0}, canvas, nullptr, {400, 200});
    const auto elements = CollectUi(engine().world(), W, H);
    EXPECT_EQ(SelectableAt(elements, {400, 270}), &below) << "only the lower one is there";
    EXPECT_EQ(SelectableAt(elements, {500, 270}), &above) << "drawn later, on top";
    EXPECT_EQ(SelectableAt(elements, {20, 20}), nullptr) << "no control";

    above.interactable = false;
    EXPECT_EQ(SelectableAt(CollectUi(engine().world(), W, H), {500, 270}), nullptr)
        << "a control that does not take taps still covers the one below";
    // A backdrop (an image that takes taps) over everything blocks both.
    auto& backdrop = content::MakeImage("Backdrop", canvas, {0, 0}, {1920, 1080});
    EXPECT_EQ(SelectableAt(CollectUi(engine().world(), W, H), {400, 270}), nullptr);
    backdrop.raycastTarget = false;
    EXPECT_EQ(SelectableAt(CollectUi(engine().world(), W, H), {400, 270}), &below);
    // A group fading out lets taps through to what is below it.
    backdrop.raycastTarget = true;
    auto& group = backdrop.gameObject().AddComponent<engine::CanvasGroup>();
    group.blocksRaycasts = false;
    EXPECT_EQ(SelectableAt(CollectUi(engine().world(), W, H), {400, 270}), &below);
    // An inactive screen is neither drawn nor tapped.
    backdrop.gameObject().SetActive(false);
    below.gameObject().SetActive(false);
    EXPECT_EQ(SelectableAt(CollectUi(engine().world(), W, H), {400, 270}), nullptr);
}

TEST_F(UiLayout, FillsLooksAndFadedGroupsArePainted) {
    GameObject& canvas = Canvas();
    auto& bar = content::MakeImage("Bar", canvas, {0, 300}, {1000, 40});
    bar.color = {0, 1, 0, 1};
    bar.type = engine::Image::Type::Filled;
    bar.fillMethod = engine::Image::FillMethod::Horizontal;
    bar.SetFillAmount(0.25f);
    content::MakeButton("On", canvas, "", {-400, -200}, canvas, nullptr, {300, 100});
    auto& off = content::MakeButton("Off", canvas, "", {400, -200}, canvas, nullptr, {300, 100});
    off.interactable = false;
    auto& faded = content::MakeImage("Faded", canvas, {0, -200}, {200, 100});
    faded.color = {1, 0, 0, 1};
    faded.gameObject().AddComponent<engine::CanvasGroup>().alpha = 0.0f;

    desktop::FramePainter painter(W, H);
    ASSERT_EQ(painter.error(), "");
    painter.Paint(engine());
    const engine::Texture2D& frame = painter.frame();
    // The bar: 500 pixels wide from x 230; a quarter filled from the left.
    EXPECT_EQ(frame.GetPixel(240, 120).g, 255);
    EXPECT_EQ(frame.GetPixel(350, 120).g, 255);
    EXPECT_NE(frame.GetPixel(370, 120), frame.GetPixel(240, 120)) << "past a quarter: unfilled";
    const engine::Color32 normal = frame.GetPixel(280 - 60, 370), greyed = frame.GetPixel(680 + 60, 370);
    EXPECT_EQ(normal, (engine::Color32{255, 255, 255, 255}));
    EXPECT_LT(greyed.r, 230) << "a control that takes no taps is drawn greyed";
    const engine::Color32 backdrop = frame.GetPixel(5, 5);
    EXPECT_EQ(frame.GetPixel(480, 370), backdrop) << "a group at alpha 0 is not seen";
}

}  // namespace

namespace {

TEST(LabelMarkup, BoldAndColourTagsAreReadAndOtherTextStays) {
    using desktop::ParseMarkup;
    const auto runs = ParseMarkup("Take <b>500</b> coins, <color=#ff0000>now</color> <i>ok</i> a<b", true);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "Take ");
    EXPECT_FALSE(runs[0].bold);
    EXPECT_EQ(runs[1].text, "500");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[2].text, " coins, ");
    EXPECT_EQ(runs[3].text, "now");
    ASSERT_TRUE(runs[3].hasColor);
    EXPECT_EQ(runs[3].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(runs[4].text, " ok a<b") << "italics read as plain; an unclosed tag is text";
    EXPECT_FALSE(runs[4].hasColor);

    const auto plain = ParseMarkup("<b>as written</b>", false);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].text, "<b>as written</b>") << "a label without rich text shows the tags";
    const auto bad = ParseMarkup("<color=#zzzzzz>x</color>", true);
    EXPECT_EQ(bad[0].text, "<color=#zzzzzz>x</color>") << "a colour that does not parse is text";
}

}  // namespace

// A clock that changes every frame renders a new word each frame: the cache fills and starts
// again, and a label laid out across that moment must still be drawn from live words.
TEST(TextCache, ALabelLaidOutAsTheCacheStartsAgainIsDrawnWhole) {
    desktop::TextPainter fresh, worn;
    ASSERT_EQ(fresh.error(), "");
    engine::Texture2D expectedFrame(400, 80), actualFrame(400, 80), scratchFrame(64, 32);
    desktop::Canvas2D expected(expectedFrame), actual(actualFrame), scratch(scratchFrame);
    const glm::vec4 box{0, 0, 400, 80};
    fresh.Draw(expected, "alpha beta gamma", box, 24, glm::vec4(1.0f));
    for (std::size_t i = 0; i + 1 < desktop::TextPainter::MAX_WORDS; ++i)
        worn.Draw(scratch, std::to_string(i), {0, 0, 64, 32}, 24, glm::vec4(1.0f));
    worn.Draw(actual, "alpha beta gamma", box, 24, glm::vec4(1.0f));
    EXPECT_TRUE(std::ranges::equal(expectedFrame.Pixels(), actualFrame.Pixels()));
}
