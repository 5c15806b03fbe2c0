// The menus' animation components in the headless fixture: the pop-in on
// every opening, the pulse, the turn, the drift, the constant-speed slide with
// its snap, chains and one-shot slides, the tweened slide, every entry offset,
// and the fader the animation controller drives.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "platform/fader/UIFader.h"
#include "support/EngineFixture.h"
#include "ui/AnimationController.h"
#include "ui/SlideInAnimation.h"
#include "ui/SlideInTween.h"
#include "ui/TweenAnimations.h"

namespace AnimationController = ui::AnimationController;
using ui::BounceInAnimation;
using ui::MoveToAnimation;
using ui::RotateAnimation;
using ui::ScaleAnimation;
using ui::SlideInAnimation;
using ui::SlideInTween;

namespace {

using engine::GameObject;
using engine::RectTransform;
using glm::vec2;
using glm::vec3;
using platform::tween::LoopType;
using SlideFrom = SlideInAnimation::SlideFrom;

constexpr float EPS = 1e-3f;

class AnimationComponents : public testing_support::EngineTest {
protected:
    // Rounds to the nearest frame, because a quotient such as 0.15 / (1/60) may land just below 9
    // and truncation would then lose a frame.
    void Run(double seconds) { RunFrames(static_cast<int>(std::lround(seconds / FRAME_TIME))); }

    /// A UI element under a 1920 x 1080 panel, laid out at `position`.
    GameObject& Element(vec2 position, GameObject*& panel) {
        // Each call makes a new panel and hands it back so that the test can close and reopen it.
        // Tests that need a second element under the same panel therefore build that one by hand.
        panel = &Make("Panel");
        auto& area = panel->AddComponent<RectTransform>();
        area.SetSizeDelta({1920, 1080});
        auto& element = Make("Element", panel);
        auto& rect = element.AddComponent<RectTransform>();
        rect.SetSizeDelta({200, 80});
        rect.SetAnchoredPosition(position);
        return element;
    }
    static vec2 At(const GameObject& element) { return element.GetComponent<RectTransform>()->anchoredPosition(); }
};

TEST_F(AnimationComponents, BounceInPopsFromItsSceneScaleToOneAtEveryOpening) {
    GameObject* panel = nullptr;
    GameObject* made = nullptr;
    Build([&] {
        made = &Element({0, 0}, panel);
        // Set before the component is added, so zero is the scene's scale that each pop-in has to
        // start from.
        made->transform().SetLocalScale(vec3(0.0f));
        made->AddComponent<BounceInAnimation>();
    });
    GameObject& element = *made;
    for (int opening = 0; opening < 3; ++opening) {
        SCOPED_TRACE(opening);
        // 0.15 s is nine frames; the tween takes its first step in the frame after it started.
        RunFrames(1);
        // Growth is linear from 0 to 1 over nine frames: 1/9 after one, 4/9 after four, and
        // exactly 1 after nine, which is why the last check allows no tolerance.
        EXPECT_NEAR(element.transform().localScale().x, 1.0f / 9.0f, EPS);
        RunFrames(3);
        EXPECT_NEAR(element.transform().localScale().x, 4.0f / 9.0f, EPS);
        RunFrames(5);
        EXPECT_EQ(element.transform().localScale(), vec3(1.0f));
        panel->SetActive(false);
        // Frames pass while the panel is closed, and the scale is then checked right after
        // reopening with no frame between, so enabling itself must put the starting scale back.
        RunFrames(2);
        panel->SetActive(true);
        EXPECT_EQ(element.transform().localScale(), vec3(0.0f)) << "each opening starts from the scene's scale";
    }
}

TEST_F(AnimationComponents, BounceInThatActsOnlyOnceKeepsItsFullSizeWhenReopened) {
    GameObject* panel = nullptr;
    GameObject* element = nullptr;
    Build([&] {
        element = &Element({0, 0}, panel);
        element->transform().SetLocalScale(vec3(0.0f));
        element->AddComponent<BounceInAnimation>().actWhenEnable = false;
    });
    // 0.2 s is twelve frames, enough for the nine-frame pop-in to finish.
    Run(0.2);
    EXPECT_EQ(element->transform().localScale(), vec3(1.0f));
    panel->SetActive(false);
    panel->SetActive(true);
    Run(0.2);
    EXPECT_EQ(element->transform().localScale(), vec3(1.0f));
}

TEST_F(AnimationComponents, PulseTurnAndDriftRunOnTheirLoops) {
    GameObject* panel = nullptr;
    GameObject *pulse = nullptr, *turn = nullptr, *drift = nullptr;
    Build([&] {
        pulse = &Element({0, 0}, panel);
        pulse->AddComponent<ScaleAnimation>().loopType = LoopType::PingPong;
        turn = &Make("Turn", panel);
        auto& rotate = turn->AddComponent<RotateAnimation>();
        rotate.angle = {0, 0, 360};
        rotate.duration = 2.0f;
        rotate.loopType = LoopType::Loop;
        drift = &Make("Drift", panel);
        drift->transform().SetLocalPosition({50, 0, 0});
        drift->AddComponent<MoveToAnimation>();
    });
    // Gives the tweens the frame in which they start, so the times run after it equal the time
    // each tween has advanced.
    RunFrames(1);
    Run(0.75);
    // Half of the 1.5 s way from 1 to 1.1 gives 1.05. The turn has done 0.75 of its 2 s, and 360 *
    // 0.375 is 135 degrees.
    EXPECT_NEAR(pulse->transform().localScale().x, 1.05f, EPS);
    EXPECT_NEAR(turn->transform().localEulerAngles().z, 135.0f, 0.05f);
    Run(0.75);
    EXPECT_NEAR(pulse->transform().localScale().x, 1.1f, EPS) << "the far end at 1.5 s";
    // The drift covers 500 units in 10 s after its delay, so 0.5 s of movement is a twentieth: 50
    // + 25 = 75.
    EXPECT_NEAR(drift->transform().localPosition().x, 50.0f + 500.0f * 0.05f, 0.01f) << "0.5 s past the 1 s delay";
    Run(1.5);
    EXPECT_NEAR(pulse->transform().localScale().x, 1.0f, EPS) << "back to the start at 3 s";
    // Adding 360 before the remainder maps an angle reported as -180 to 180, so either form of the
    // same rotation passes.
    EXPECT_NEAR(std::fmod(turn->transform().localEulerAngles().z + 360.0f, 360.0f), 180.0f, 0.05f)
        << "one whole turn every 2 s: at 3 s half way round the second";
    Run(8.5);  // 11.5 s: the drift restarted from where it began at 11 s
    // 1 s of delay and 10 s of movement end the first pass at 11 s. Being 25 units along again at
    // 11.5 s shows that the delay is not repeated on the second pass.
    EXPECT_NEAR(drift->transform().localPosition().x, 50.0f + 500.0f * 0.05f, 0.01f);
}

TEST_F(AnimationComponents, SlideInMovesAtConstantSpeedOnTheUnscaledClockAndSnapsIntoPlace) {
    GameObject* panel = nullptr;
    SlideInAnimation* slide = nullptr;
    Build([&] { slide = &Element({0, 100}, panel).AddComponent<SlideInAnimation>(); });
    GameObject& element = slide->gameObject();
    // Checked before any frame is run by the test: the element already stands at its entry, so it
    // does not show up in its final place first.
    EXPECT_EQ(At(element), vec2(-1000, 100));
    // With scaled time stopped, any movement from here on has to come from the unscaled clock.
    engine().SetTimeScale(0.0f);
    RunFrames(3);
    // At 4000 units a second a frame covers 66.67 units, so three frames bring x from -1000 to
    // -800, and fifteen frames cover the whole 1000.
    const float perFrame = SlideInAnimation::SPEED * static_cast<float>(FRAME_TIME);
    EXPECT_NEAR(At(element).x, -1000.0f + 3 * perFrame, 0.01f) << "paused time does not stop the slide";
    EXPECT_FALSE(slide->endedAnimation);
    RunFrames(12);
    EXPECT_EQ(At(element), vec2(0, 100)) << "exactly in place";
    EXPECT_TRUE(slide->endedAnimation);
    // A slide that may act at every enabling stays enabled after arriving, unlike the one-shot
    // slide tested below.
    EXPECT_TRUE(slide->enabled());
}

TEST_F(AnimationComponents, SlideInSnapsWhenWithinTheSnapDistance) {
    GameObject* panel = nullptr;
    SlideInAnimation* slide = nullptr;
    Build([&] { slide = &Element({0, 0}, panel).AddComponent<SlideInAnimation>(); });
    auto* rect = slide->gameObject().GetComponent<RectTransform>();
    // One frame's step leaves it 0.049 short: close enough to snap.
    rect->SetAnchoredPosition({-0.049f - 4000.0f / 60.0f, 0});
    // The position written above replaces the entry position, so this single step starts from
    // there. It ends at -0.049, and the exact comparison passes only if the rest is snapped.
    RunFrames(1);
    EXPECT_EQ(rect->anchoredPosition(), vec2(0, 0));
    EXPECT_TRUE(slide->endedAnimation);
}

TEST_F(AnimationComponents, ChainedSlideWaitsUntilTheFirstHasArrived) {
    GameObject* panel = nullptr;
    SlideInAnimation *first = nullptr, *second = nullptr;
    Build([&] {
        first = &Element({0, 0}, panel).AddComponent<SlideInAnimation>();
        auto& other = Make("Second", panel);
        auto& rect = other.AddComponent<RectTransform>();
        rect.SetAnchoredPosition({0, 0});
        second = &other.AddComponent<SlideInAnimation>();
        second->slideFrom = SlideFrom::Right;
        // The second slide holds its entry position until the slide named here reports its end.
        second->playWhenThisEnds = first;
    });
    int frames = 0;
    // The first slide needs about fifteen frames; the cap of 100 keeps a slide that never ends
    // from hanging the test.
    while (!first->endedAnimation && frames < 100) {
        RunFrames(1);
        ++frames;
        // The frame of arrival is left out, since the second slide may or may not move in that
        // same frame; one frame later it must have moved.
        if (!first->endedAnimation) {
            EXPECT_EQ(At(second->gameObject()), vec2(1000, 0)) << "frame " << frames;
        }
    }
    ASSERT_TRUE(first->endedAnimation);
    RunFrames(1);
    EXPECT_LT(At(second->gameObject()).x, 1000.0f) << "it starts once the first has snapped";
    RunFrames(20);
    EXPECT_TRUE(second->endedAnimation);
}

TEST_F(AnimationComponents, OneShotSlideDisablesItselfAndDoesNotSlideAgain) {
    GameObject* panel = nullptr;
    SlideInAnimation* slide = nullptr;
    Build([&] {
        slide = &Element({20, 30}, panel).AddComponent<SlideInAnimation>();
        // Here false still allows the first slide. The component then disables itself, so
        // reopening the panel has nothing to start.
        slide->actWhenEnabled = false;
    });
    RunFrames(30);
    EXPECT_TRUE(slide->endedAnimation);
    EXPECT_FALSE(slide->enabled());
    panel->SetActive(false);
    panel->SetActive(true);
    // A repeated slide would be near x = -933 after this frame, one step in from -1000.
    RunFrames(1);
    EXPECT_EQ(At(slide->gameObject()), vec2(20, 30));
}

TEST_F(AnimationComponents, SlideInTweenFromTopArrivesAfterTwoSecondsAndStaysOutWhenItMayNotAct) {
    GameObject* panel = nullptr;
    SlideInTween *slide = nullptr, *idle = nullptr;
    Build([&] {
        slide = &Element({-300, -200}, panel).AddComponent<SlideInTween>();
        slide->slideFrom = SlideFrom::Top;
        auto& other = Make("Idle", panel);
        other.AddComponent<RectTransform>().SetAnchoredPosition({10, 10});
        idle = &other.AddComponent<SlideInTween>();
        // For the tweened slide false means no slide at all: the element is put at its entry and
        // left there, whereas SlideInAnimation with the same flag slides once.
        idle->actWhenEnabled = false;
    });
    EXPECT_EQ(At(slide->gameObject()), vec2(-300, 1000)) << "x as laid out, y at the entry";
    RunFrames(1);
    Run(1.0);
    const float y = At(slide->gameObject()).y;
    // Only bounds are checked half way, so the test does not depend on the shape of the easing.
    EXPECT_LT(y, 1000.0f);
    EXPECT_GT(y, -200.0f);
    Run(1.0);
    EXPECT_NEAR(At(slide->gameObject()).x, -300.0f, EPS);
    EXPECT_NEAR(At(slide->gameObject()).y, -200.0f, EPS);
    EXPECT_EQ(At(idle->gameObject()), vec2(-2000, 10));
    panel->SetActive(false);
    panel->SetActive(true);
    // Longer than the two seconds of a slide, so one started by the reopening would show.
    Run(3.0);
    EXPECT_EQ(At(idle->gameObject()), vec2(-2000, 10)) << "never slides";
}

TEST(SlideEntries, EachSideHasItsOffsetAndAnUnknownSideStaysInPlace) {
    const vec2 laidOut{12, -34};
    struct Case {
        SlideFrom from;
        vec2 animation;
        vec2 tween;
    };
    // Entry values replace the coordinate and are not added to it: from x = 12, Left gives -1000
    // and not -988. The other axis keeps its laid-out value.
    const Case cases[] = {
        {SlideFrom::Left, {-1000, -34}, {-2000, -34}},
        {SlideFrom::Right, {1000, -34}, {2000, -34}},
        {SlideFrom::Top, {12, 500}, {12, 1000}},
        {SlideFrom::Buttom, {12, -500}, {12, -1000}},
        {static_cast<SlideFrom>(9), laidOut, laidOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        EXPECT_EQ(SlideInAnimation::EntryPosition(c.from, laidOut), c.animation);
        EXPECT_EQ(SlideInTween::EntryPosition(c.from, laidOut), c.tween);
    }
}

TEST_F(AnimationComponents, FadeActivatesTheFaderAndFadesItsGroupOnTheUnscaledClock) {
    GameObject* panel = nullptr;
    platform::fader::UIFader* fader = nullptr;
    Build([&] {
        GameObject& element = Element({0, 0}, panel);
        fader = &element.AddComponent<platform::fader::UIFader>();
        fader->group().alpha = 0.0f;
        // Starts inactive, so Fade has to activate the object before the fader can run.
        element.SetActive(false);
    });
    engine().SetTimeScale(0.0f);
    AnimationController::Fade(*fader, platform::fader::FadeDirection::FadeIn, 1.0f, 0.5f);
    EXPECT_TRUE(fader->gameObject().activeSelf());
    // The fade lasts 1 s after a 0.5 s delay: alpha is 0 at 0.5 s, 0.5 at 1 s, and full from 1.5 s
    // on. The tolerance of 0.02 covers one frame's step of about 0.017.
    RunFrames(1);
    Run(0.5);
    EXPECT_NEAR(fader->group().alpha, 0.0f, 0.02f) << "still in its delay";
    Run(0.5);
    EXPECT_NEAR(fader->group().alpha, 0.5f, 0.02f);
    Run(0.6);
    EXPECT_EQ(fader->group().alpha, 1.0f);
    EXPECT_TRUE(engine::CanvasGroup::RaycastsReach(fader->gameObject()));

    AnimationController::Fade(*fader, platform::fader::FadeDirection::FadeOut, 0.5f, 0.0f);
    // Checked before another frame runs: the call itself stops the taps, not the falling alpha.
    EXPECT_FALSE(engine::CanvasGroup::RaycastsReach(fader->gameObject())) << "a fading-out group lets taps through";
    // Half of the 0.5 s fade-out, so the reversal happens near alpha 0.5. The wide bounds only
    // make sure that it was caught midway.
    Run(0.25);
    AnimationController::Fade(*fader, platform::fader::FadeDirection::FadeIn, 0.5f, 0.0f);  // the last call wins
    const float turnedAt = fader->group().alpha;
    EXPECT_GT(turnedAt, 0.3f);
    EXPECT_LT(turnedAt, 0.7f);
    RunFrames(1);
    // The new fade gets its full 0.5 s, and ending at exactly 1 shows that the replaced fade-out
    // no longer pulls alpha down.
    Run(0.5);
    EXPECT_EQ(fader->group().alpha, 1.0f);
    EXPECT_NEAR(engine::CanvasGroup::AlphaAt(fader->gameObject()), 1.0f, EPS);
}

}  // namespace
