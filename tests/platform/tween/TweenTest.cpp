// The tween library: where a run is at a given time on each curve, loops,
// delays, the two clocks, stopping, the end of a tween with its object, and
// update callbacks by callable and by name through the messages.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Messages.h"
#include "engine/scene/Transform.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"
#include "support/EngineFixture.h"
#include "support/TraceCapture.h"

namespace {

using namespace platform::tween;
using engine::GameObject;
using glm::vec2;
using glm::vec3;

// Tolerance for the midpoints, whose expected values come from cosines and divisions. The two ends
// of a curve are compared exactly instead.
constexpr float EPS = 1e-4f;

// Every test here moves tweens by running frames and then reads the transforms or callback values
// they wrote. Run rounds to the nearest frame rather than truncating: 0.3 s over a step of 1/60
// can come out a hair under 18, and a plain cast would lose a frame and miss the exact end of a
// run.
class Tweens : public testing_support::EngineTest {
protected:
    /// Whole frames of the fixture's fixed step, so a second is exactly 60 steps.
    void Run(double seconds) { RunFrames(static_cast<int>(std::lround(seconds / FRAME_TIME))); }
};

// Each curve is held to the same contract: exact ends, clamping outside 0 to 1, a known midpoint
// and no step backwards.
TEST(Easing, EveryCurveRunsFromZeroToOneWithoutGoingBackAndPassesItsMidpoint) {
    struct Case {
        EaseType type;
        float atHalf;
    };
    // The ease-in sine at one half is 1 - cos(45 degrees), about 0.293. Its ease-out partner is
    // the mirror image, about 0.707.
    const float sineIn = 1.0f - std::cos(3.14159265f / 4.0f);
    // An ease-in and its ease-out add up to 1 at the midpoint, as 0.25 and 0.75 do for the
    // quadratic pair, and the in-out curves all cross at 0.5. The exponential value is 2^(10 x
    // (0.5 - 1)) = 2^-5 = 1/32.
    const std::vector<Case> cases = {
        {EaseType::Linear, 0.5f},          {EaseType::EaseInQuad, 0.25f},      {EaseType::EaseOutQuad, 0.75f},
        {EaseType::EaseInOutQuad, 0.5f},   {EaseType::EaseInCubic, 0.125f},    {EaseType::EaseOutCubic, 0.875f},
        {EaseType::EaseInOutCubic, 0.5f},  {EaseType::EaseInSine, sineIn},     {EaseType::EaseOutSine, 1.0f - sineIn},
        {EaseType::EaseInOutSine, 0.5f},   {EaseType::EaseInExpo, 1.0f / 32},  {EaseType::EaseOutExpo, 1.0f - 1.0f / 32},
        {EaseType::EaseInOutExpo, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseTypeName(c.type)));
        // Exact equality matters for the exponential curves: the bare formula 2^(10 x (t - 1))
        // gives 1/1024 at t = 0, so an object would jump slightly as its run began.
        EXPECT_EQ(Ease(c.type, 0.0f), 0.0f);
        EXPECT_EQ(Ease(c.type, 1.0f), 1.0f);
        EXPECT_NEAR(Ease(c.type, 0.5f), c.atHalf, EPS);
        EXPECT_EQ(Ease(c.type, -0.5f), 0.0f) << "clamped below";
        EXPECT_EQ(Ease(c.type, 1.5f), 1.0f) << "clamped above";
        // NaN fails every ordered comparison, so it can slip through a clamp made of plain < and >
        // tests. It has to read as the start of the curve.
        EXPECT_EQ(Ease(c.type, std::nanf("")), 0.0f);
        float previous = 0.0f;
        // Equal neighbours are allowed, since a curve may be flat to float precision near an end.
        // As the last sample is 1, this also rules out overshoot at the sampled points.
        for (int i = 1; i <= 100; ++i) {
            const float now = Ease(c.type, i / 100.0f);
            EXPECT_GE(now, previous) << "at " << i / 100.0f;
            previous = now;
        }
    }
}

// Checks the curve through a real transform: 60 of 120 frames put the run at one half, where the
// curve's midpoint value decides the scale.
TEST_F(Tweens, AScaleToOfTwoSecondsIsHalfWayInTheCurvesTermsAtOneSecondAndEndsOnItsTarget) {
    struct Case {
        const char* name;
        TweenArgs args;
        float halfWay;  // the scale at 1 s, from 1 towards 3
    };
    // From 1 towards 3 the span is 2, so the default curve gives 1 + 2 x 31/32 = 2.9375 at one
    // second and the linear one gives 2.
    const std::vector<Case> cases = {
        {"default curve (ease-out exponential)", {.scale = vec3(3.0f), .time = 2.0f}, 1.0f + 2.0f * (1.0f - 1.0f / 32)},
        {"linear", {.scale = vec3(3.0f), .time = 2.0f, .easeType = EaseType::Linear}, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& element = Make("Element");
        ScaleTo(element, c.args);
        Run(1.0);
        EXPECT_NEAR(element.transform().localScale().x, c.halfWay, 1e-3f);
        EXPECT_NEAR(element.transform().localScale().z, c.halfWay, 1e-3f);
        EXPECT_EQ(Count(element), 1u);
        Run(1.0);
        // Compared with == on purpose: the last step must leave the target itself, not an
        // interpolated value close to it.
        EXPECT_EQ(element.transform().localScale(), vec3(3.0f)) << "a finished run lands exactly";
        EXPECT_EQ(Count(element), 0u);
        // The next case makes a new object of the same name, so this one is removed to start that
        // case at scale 1 with no tween.
        engine::Destroy(element);
    }
}

TEST_F(Tweens, OnlyTheAxesGivenAreScaled) {
    GameObject& element = Make("Hint");
    // A z of 0.5 differs from both the usual scale of 1 and the 1.1 given for x and y, so a z
    // filled in from either would show.
    element.transform().SetLocalScale(vec3(1.0f, 1.0f, 0.5f));
    ScaleTo(element, {.x = 1.1f, .y = 1.1f, .time = 0.3f, .loopType = LoopType::PingPong});
    // 18 frames end exactly on the turning point of the ping-pong, where the scale is at its
    // target before it heads back.
    Run(0.3);
    EXPECT_NEAR(element.transform().localScale().x, 1.1f, 1e-4f);
    EXPECT_NEAR(element.transform().localScale().y, 1.1f, 1e-4f);
    EXPECT_EQ(element.transform().localScale().z, 0.5f);
}

TEST_F(Tweens, PingPongRunsBackToTheStartAndForthAgain) {
    GameObject& element = Make("Pulse");
    ScaleTo(element, {.scale = vec3(2.0f), .time = 1.0f, .loopType = LoopType::PingPong, .easeType = EaseType::Linear});
    // A full there-and-back takes 2 s. At 3.75 s the pulse is 1.75 s into its second round, 0.25 s
    // short of the start on the way back, which gives 1.25, the same as 0.25 s into a forward run.
    const std::vector<std::pair<double, float>> expected = {{0.5, 1.5f}, {1.0, 2.0f}, {1.5, 1.5f},
                                                            {2.0, 1.0f}, {2.25, 1.25f}, {3.75, 1.25f}};
    double now = 0;
    for (const auto& [at, scale] : expected) {
        // The times are absolute and ascending, so each pass runs only the frames since the one
        // before.
        Run(at - now);
        now = at;
        EXPECT_NEAR(element.transform().localScale().x, scale, 1e-3f) << "at " << at << " s";
    }
    EXPECT_EQ(Count(), 1u) << "a ping-pong never ends by itself";
}

TEST_F(Tweens, LoopRestartsFromTheStart) {
    GameObject& parent = Make("Strip");
    // The offset parent makes the choice of space visible: read as a world position, x = 550 would
    // be 450 in the strip's space and every expected value below would differ.
    parent.transform().SetLocalPosition(vec3(100.0f, 0.0f, 0.0f));
    GameObject& element = Make("Ticker", &parent);
    element.transform().SetLocalPosition(vec3(0.0f, 20.0f, 0.0f));
    // After one second of waiting the ticker covers 550 units in 10 s, which is 55 units a second.
    MoveTo(element, {.x = 550.0f, .isLocal = true, .time = 10.0f, .delay = 1.0f, .loopType = LoopType::Loop,
                     .easeType = EaseType::Linear});
    Run(1.0);
    EXPECT_NEAR(element.transform().localPosition().x, 0.0f, 1e-3f) << "still waiting";
    Run(5.0);
    EXPECT_NEAR(element.transform().localPosition().x, 275.0f, 0.1f);
    // 13 s have now passed, 12 of them moving, so the second run is 2 s old and x is 2 x 55 = 110.
    // Waiting out the delay again before the second run would give 55, so the delay applies once.
    Run(5.0 + 2.0);
    EXPECT_NEAR(element.transform().localPosition().x, 110.0f, 0.1f) << "2 s into the second run";
    EXPECT_EQ(element.transform().localPosition().y, 20.0f) << "the other axes stay";
    EXPECT_EQ(Count(), 1u);
}

TEST_F(Tweens, MoveToInTheWorldAndInTheParentsSpace) {
    GameObject& parent = Make("Parent");
    parent.transform().SetLocalPosition(vec3(10.0f, 0.0f, 0.0f));
    GameObject& world = Make("World", &parent);
    GameObject& local = Make("Local", &parent);
    // Both children get the same numbers under a parent at x = 10. The world target is reached at
    // local x = 10, the local target at local x = 20.
    MoveTo(world, {.position = vec3(20.0f, 5.0f, 0.0f), .time = 0.5f});
    MoveTo(local, {.position = vec3(20.0f, 5.0f, 0.0f), .isLocal = true, .time = 0.5f});
    Run(0.5);
    EXPECT_EQ(world.transform().position(), vec3(20.0f, 5.0f, 0.0f));
    EXPECT_EQ(world.transform().localPosition(), vec3(10.0f, 5.0f, 0.0f));
    EXPECT_EQ(local.transform().localPosition(), vec3(20.0f, 5.0f, 0.0f));
}

TEST_F(Tweens, RotateByTurnsInFullTurnsAboutTheObjectsOwnAxes) {
    GameObject& element = Make("Spinner");
    // The start is tilted so that the object's own z axis no longer matches its parent's. From an
    // unrotated start, turning about either axis would look the same.
    element.transform().SetLocalRotation(glm::quat(glm::radians(vec3(90.0f, 0.0f, 0.0f))));
    const glm::quat start = element.transform().localRotation();
    // The amount is counted in whole turns, so 1 about z means 360 degrees over the 2 s.
    RotateBy(element, {.amount = vec3(0.0f, 0.0f, 1.0f), .time = 2.0f, .loopType = LoopType::Loop,
                       .easeType = EaseType::Linear});
    Run(0.5);
    // A quarter of the run is 90 degrees. Multiplying on the right of the start turns about the
    // object's own axes; on the left it would turn about the parent's.
    const glm::quat quarter = start * glm::quat(glm::radians(vec3(0.0f, 0.0f, 90.0f)));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1. A full turn of 360 degrees really does arrive at the negated start.
    EXPECT_NEAR(std::abs(glm::dot(element.transform().localRotation(), quarter)), 1.0f, 1e-5f);
    Run(1.5 + 2.0);
    EXPECT_NEAR(std::abs(glm::dot(element.transform().localRotation(), start)), 1.0f, 1e-5f)
        << "a whole turn every 2 s";
}

TEST_F(Tweens, ADelayWaitsAndTheStartIsTakenWhenTheRunBegins) {
    GameObject& panel = Make("Panel");
    // The target equals the scale at the time of the call. A start taken now would give a run from
    // 1 to 1, and the half-way check below would fail.
    ScaleTo(panel, {.scale = vec3(1.0f), .time = 1.0f, .delay = 1.0f, .easeType = EaseType::Linear});
    Run(0.5);
    EXPECT_EQ(panel.transform().localScale(), vec3(1.0f));
    panel.transform().SetLocalScale(vec3(0.0f));  // as laid out in the scene before the pop-in
    Run(0.4);
    EXPECT_EQ(panel.transform().localScale(), vec3(0.0f)) << "the delay is not over at 0.9 s";
    // This brings the time to 1.5 s, half a second into the run, so a linear rise from 0 to 1
    // stands at 0.5.
    Run(0.6);
    EXPECT_NEAR(panel.transform().localScale().x, 0.5f, 1e-3f);
    Run(0.5);
    EXPECT_EQ(panel.transform().localScale(), vec3(1.0f));
}

TEST_F(Tweens, TimeScaleZeroHoldsATweenUnlessItIgnoresTheTimeScale) {
    GameObject& panel = Make("Results");
    std::vector<float> scaled;
    std::vector<float> unscaled;
    // These two tweens share one object and differ only in their clock. Both keep running, so a
    // second ValueTo does not replace the first as a second ScaleTo does.
    ValueTo(panel, {.from = 0, .to = 100, .time = 2.0f, .easeType = EaseType::Linear,
                    .onUpdate = [&](float value) { scaled.push_back(value); }});
    ValueTo(panel, {.from = 0, .to = 100, .time = 2.0f, .easeType = EaseType::Linear,
                    .onUpdate = [&](float value) { unscaled.push_back(value); }, .ignoreTimeScale = true});
    Run(0.5);
    // Both stand at 25 here. During the next second the scaled one stays there while the unscaled
    // one gains 50.
    engine().SetTimeScale(0.0f);
    Run(1.0);
    // back() on an empty vector is undefined, so the test ends here if no update came.
    ASSERT_FALSE(scaled.empty());
    EXPECT_NEAR(scaled.back(), 25.0f, 0.01f) << "held where time stopped";
    EXPECT_NEAR(unscaled.back(), 75.0f, 0.01f);
    Run(0.5);
    EXPECT_FLOAT_EQ(unscaled.back(), 100.0f);
    EXPECT_EQ(Count(), 1u) << "the held one is still running";
    engine().SetTimeScale(1.0f);
    // The held tween had used 0.5 s of its 2 s and needs exactly the other 1.5 s, so the stopped
    // time was not counted against it.
    Run(1.5);
    EXPECT_FLOAT_EQ(scaled.back(), 100.0f);
    EXPECT_EQ(Count(), 0u);
}

TEST_F(Tweens, StopAllAndStopOnOneObjectLeaveTheObjectsWhereTheyWere) {
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    // Looping tweens do not end by themselves, so every drop in the count below comes from a stop.
    ScaleTo(a, {.scale = vec3(2.0f), .loopType = LoopType::PingPong});
    MoveTo(a, {.x = 10.0f, .loopType = LoopType::Loop});
    // The handle names this one tween. It must stay valid while the tweens of another object are
    // stopped, and read as ended after StopAll.
    const TweenHandle bScale = ScaleTo(b, {.scale = vec3(2.0f), .loopType = LoopType::PingPong});
    ASSERT_TRUE(bScale);
    Run(0.5);
    EXPECT_EQ(Count(), 3u);

    Stop(a);
    EXPECT_EQ(Count(a), 0u);
    EXPECT_TRUE(IsRunning(bScale));
    const vec3 aScale = a.transform().localScale();
    Run(0.25);
    EXPECT_EQ(a.transform().localScale(), aScale);
    // Keeps the check above meaningful: a tween that never moved the object would also have left
    // its scale unchanged.
    EXPECT_NE(aScale, vec3(1.0f)) << "it had moved before it was stopped";

    StopAll();
    EXPECT_EQ(Count(), 0u);
    EXPECT_FALSE(IsRunning(bScale));
    EXPECT_FALSE(Stop(bScale)) << "already ended";
    const vec3 bStopped = b.transform().localScale();
    Run(0.5);
    EXPECT_EQ(b.transform().localScale(), bStopped);
}

TEST_F(Tweens, ANewTweenOfTheSameKindReplacesTheRunningOneOnThatObject) {
    GameObject& element = Make("Button");
    // Long enough to be still running at the end of the test. If it survived beside its
    // replacement, it would pull the scale towards 0 and raise the count to 3.
    ScaleTo(element, {.scale = vec3(0.0f), .time = 5.0f});
    MoveTo(element, {.x = 3.0f, .time = 0.5f});
    ScaleTo(element, {.scale = vec3(2.0f), .time = 0.5f});
    // Replacement goes by object and kind: the second scale takes the place of the first, and the
    // move is left alone.
    EXPECT_EQ(Count(element), 2u);
    Run(1.0);
    EXPECT_EQ(element.transform().localScale(), vec3(2.0f));
    EXPECT_EQ(element.transform().localPosition().x, 3.0f);
}

TEST_F(Tweens, ATweenHoldsWhileItsObjectIsInactive) {
    GameObject& screen = Make("Screen");
    GameObject& element = Make("Element", &screen);
    ScaleTo(element, {.scale = vec3(2.0f), .time = 1.0f, .easeType = EaseType::Linear});
    Run(0.5);
    // The parent is switched off, not the element itself, so the tween has to look at whether its
    // object is active through the whole hierarchy.
    screen.SetActive(false);
    // Longer than the half second left in the run. If inactive time counted, the element would
    // jump to its target or finish here.
    Run(2.0);
    EXPECT_NEAR(element.transform().localScale().x, 1.5f, 1e-3f);
    EXPECT_EQ(Count(), 1u);
    screen.SetActive(true);
    Run(0.5);
    EXPECT_EQ(element.transform().localScale(), vec3(2.0f));
}

TEST_F(Tweens, ATweenEndsWithItsObjectAndNeverTouchesItAgain) {
    GameObject& screen = Make("Screen");
    GameObject& element = Make("Element", &screen);
    int updates = 0;
    int completions = 0;
    ScaleTo(element, {.scale = vec3(2.0f), .loopType = LoopType::PingPong, .onUpdate = [&] { ++updates; }});
    // Both tweens feed one counter, so a single late call from either the parent's or the child's
    // tween would be noticed.
    ValueTo(screen, {.from = 0, .to = 1, .onUpdate = [&] { ++updates; }, .onComplete = [&] { ++completions; }});
    Run(0.25);
    ASSERT_GT(updates, 0);
    engine::Destroy(screen);  // the element goes with its parent
    EXPECT_EQ(Count(), 0u) << "ended at once, before the next frame";
    const int before = updates;
    Run(2.0);  // the objects' memory is freed at the end of the first of these frames
    EXPECT_EQ(updates, before);
    // Being cut off by destruction is not completion, so the completion callback stays silent.
    EXPECT_EQ(completions, 0);

    // The same when a tween's own update destroys its object, here on the last step of the run.
    GameObject& popup = Make("Popup");
    int popupUpdates = 0;
    ValueTo(popup, {.from = 0, .to = 1, .time = 0.5f, .onUpdate = [&](float value) {
                        ++popupUpdates;
                        // The exact comparison works because the last step delivers the end value
                        // itself. The completion would follow in the same step, so the driver has
                        // to check for the object again after the update callback returns.
                        if (value == 1.0f) engine::Destroy(popup);
                    }, .onComplete = [&] { ++completions; }});
    // A second tween on the same object, which must also end when the first one's callback
    // destroys it.
    MoveTo(popup, {.x = 5.0f});
    Run(1.0);
    // 0.5 s is 30 frames, with one update a frame and the last one carrying the value 1.
    EXPECT_EQ(popupUpdates, 30);
    EXPECT_EQ(completions, 0) << "no call after its object went";
    EXPECT_EQ(Count(), 0u);
}

TEST_F(Tweens, CallbacksMayStopEveryTweenOrStartNewOnesWhileTweensMove) {
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    std::vector<std::string> calls;
    // The completion starts a tween on the same object from inside the step that ends the old one.
    // The driver has to cope with its set of tweens changing while it moves them.
    ValueTo(a, {.from = 0, .to = 1, .time = 0.5f, .onComplete = [&] {
                    calls.push_back("a done");
                    ScaleTo(a, {.scale = vec3(3.0f), .time = 0.5f, .onComplete = [&] { calls.push_back("a scaled"); }});
                }});
    // Gives the driver another live tween to go on with after the callback has changed things
    // around it.
    ValueTo(b, {.from = 0, .to = 1, .time = 5.0f, .loopType = LoopType::Loop});
    // The two runs of 0.5 s follow each other, so 1.2 s leaves some frames to spare for the
    // changeover.
    Run(1.2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a done", "a scaled"}));
    EXPECT_EQ(a.transform().localScale(), vec3(3.0f));

    // On its first update this stops every tween, including the one whose callback is running and
    // the loop left over on b.
    ValueTo(a, {.from = 0, .to = 1, .onUpdate = [&] { StopAll(); }});
    ScaleTo(b, {.scale = vec3(2.0f)});
    Run(0.5);
    EXPECT_EQ(Count(), 0u);
}

// Records what arrives by name. The message table ties each name to a method, and the parameter
// type decides the form of the value: a whole number, a 2-vector or nothing.
class Receiver : public engine::Behaviour {
public:
    const engine::MessageTable* Messages() const override {
        // Built on the first call and shared by all receivers. Being static, it outlives the call,
        // so the returned pointer stays good.
        static const auto table = engine::MessageTableFor<Receiver>()
                                      .Call("UpdateValue", &Receiver::UpdateValue)
                                      .Call("SetPosition", &Receiver::SetPosition)
                                      .Call("Finished", &Receiver::Finished);
        return &table;
    }
    void UpdateValue(int value) { values.push_back(value); }
    void SetPosition(vec2 position) { positions.push_back(position); }
    void Finished() { ++finished; }

    std::vector<int> values;
    std::vector<vec2> positions;
    int finished = 0;
};

TEST_F(Tweens, UpdateCallbacksByNameReachTheMethodWithTheValue) {
    GameObject& panel = Make("LevelClear");
    auto& counter = panel.AddComponent<Receiver>();
    GameObject& slider = Make("Slider");
    GameObject& element = Make("Element");
    auto& listener = element.AddComponent<Receiver>();
    engine().SetTimeScale(0.0f);  // the result screens stop the game's time

    // With no target named, both callbacks go to the object the tween is on, here the panel with
    // its counter.
    ValueTo(panel, {.from = 0, .to = 900, .time = 2.0f, .onUpdate = "UpdateValue", .ignoreTimeScale = true,
                    .onComplete = "Finished"});
    // The slider carries no receiver of its own. The messages reach the element because it is
    // given as the target.
    ValueTo(slider, {.from = vec2(0.0f, 1000.0f), .to = vec2(0.0f, 200.0f), .time = 2.0f,
                     .easeType = EaseType::Linear, .onUpdate = "SetPosition", .onUpdateTarget = &element,
                     .ignoreTimeScale = true});
    Run(1.0);
    ASSERT_FALSE(counter.values.empty());
    // The exact figure is 871.875. The method takes an int, so it gets 871; rounding to nearest
    // would give 872.
    EXPECT_EQ(counter.values.back(), 871) << "900 x (1 - 2^-5), the fraction dropped";
    ASSERT_FALSE(listener.positions.empty());
    EXPECT_NEAR(listener.positions.back().y, 600.0f, 0.5f);
    EXPECT_EQ(counter.finished, 0);
    Run(1.0);
    EXPECT_EQ(counter.values.back(), 900);
    EXPECT_EQ(listener.positions.back(), vec2(0.0f, 200.0f));
    EXPECT_EQ(counter.finished, 1);
    EXPECT_TRUE(listener.values.empty()) << "only the named target hears it";
    EXPECT_TRUE(Errors().empty());

    // A named target that is gone is skipped; the tween still ends with its own object.
    ValueTo(slider, {.from = 0, .to = 1, .onUpdate = "UpdateValue", .onUpdateTarget = &element,
                     .ignoreTimeScale = true});
    // The tween belongs to the slider, so losing the element takes away its listener but not its
    // owner.
    engine::Destroy(element);
    Run(0.5);
    EXPECT_EQ(Count(slider), 1u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Tweens, ACallWithoutItsValuesStartsNothingAndSaysWhy) {
    GameObject& element = Make("Element");
    struct Case {
        const char* error;
        // Held as a function so that each call runs after the log is cleared, and its error is the
        // only one seen.
        std::function<TweenHandle()> start;
    };
    // The last two cases show that ValueTo needs both ends and that they must be of one kind: a
    // number paired with a 2-vector is refused like a missing end.
    const std::vector<Case> cases = {
        {"ScaleTo on Element: no \"scale\", \"x\", \"y\" or \"z\" given", [&] { return ScaleTo(element, {.time = 1}); }},
        {"RotateBy on Element: no \"amount\", \"x\", \"y\" or \"z\" given", [&] { return RotateBy(element, {}); }},
        {"MoveTo on Element: no \"position\", \"x\", \"y\" or \"z\" given", [&] { return MoveTo(element, {}); }},
        {"ValueTo on Element: no \"from\" and \"to\", both numbers or both 2-vectors, given",
         [&] { return ValueTo(element, {.to = 1}); }},
        {"ValueTo on Element: no \"from\" and \"to\", both numbers or both 2-vectors, given",
         [&] { return ValueTo(element, {.from = 0, .to = vec2(1.0f)}); }},
    };
    for (const Case& c : cases) {
        log_.Clear();
        EXPECT_FALSE(c.start());
        EXPECT_EQ(Errors(), std::vector<std::string>{c.error});
    }
    EXPECT_EQ(Count(), 0u);

    // A negative time is read as 0: the run ends on its first step, at its target.
    log_.Clear();
    // Unlike the missing values above, this is only a warning, and the call still gives a handle
    // to a running tween.
    EXPECT_TRUE(ScaleTo(element, {.scale = vec3(4.0f), .time = -1.0f}));
    EXPECT_EQ(log_.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{"ScaleTo on Element: \"time\" must not be negative; 0 is used"});
    RunFrames(1);
    EXPECT_EQ(element.transform().localScale(), vec3(4.0f));
    EXPECT_EQ(Count(), 0u);
}

TEST_F(Tweens, TheDriverIsKeptAcrossSceneLoadsAndEveryStartAndStopIsTraced) {
    // Starts capturing before the first tween, so the list below covers the whole test.
    testing_support::TraceCapture trace;
    GameObject& element = Make("Badge");
    ScaleTo(element, {.scale = vec3(1.1f), .time = 0.75f, .loopType = LoopType::PingPong,
                      .easeType = EaseType::Linear});
    // Stands in for a scene change: scene objects go, but whatever drives the tweens has to
    // survive or the next MoveTo would never advance.
    engine().world().DestroySceneObjects();
    EXPECT_EQ(Count(), 0u) << "the scene's objects went, and their tweens with them";
    GameObject& next = Make("Next");
    MoveTo(next, {.x = 1.0f, .time = 0.5f});
    Run(0.5);
    EXPECT_EQ(next.transform().localPosition().x, 1.0f) << "the kept driver still moves tweens";
    StopAll();

    const auto lines = trace.OfKind("tween");
    // Two starts and one stop. The tween that went with its object and the one that reached its
    // end add no lines of this kind, while StopAll writes one even with nothing running.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["action"], "start");
    EXPECT_EQ(lines[0]["type"], "scale");
    EXPECT_EQ(lines[0]["object"], "Badge");
    EXPECT_EQ(lines[0]["ease"], "linear");
    EXPECT_EQ(lines[1]["type"], "move");
    EXPECT_EQ(lines[1]["ease"], "easeOutExpo");
    EXPECT_EQ(lines[2]["action"], "stop_all");
}

}  // namespace
