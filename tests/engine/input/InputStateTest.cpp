// The input state read by number and by name: what a frame sees of a button held, pressed and
// released, and that an overlay hides it all.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/input/Input.h"

namespace {

using engine::InputId;
using engine::InputState;

// One row of the table: feed goes in before the sample, and the other three are what the reads
// must give after it.
struct Frame {
    bool feed;  // what the feeder holds before this frame's sample
    bool held, down, up;
};

TEST(InputState, AButtonReadsDownOnceHeldWhileFedAndUpOnceReleased) {
    // Press, hold, release, idle and a second press, so down and up are each seen to last a single
    // frame and to work again later. Rows depend on the ones before them, since one InputState
    // runs through the whole table.
    const std::vector<Frame> frames = {
        {false, false, false, false}, {true, true, true, false},  {true, true, false, false},
        {false, false, false, true},  {false, false, false, false}, {true, true, true, false},
    };
    InputState input;
    const InputId fire = InputId::Of("Test Fire");
    for (std::size_t i = 0; i < frames.size(); ++i) {
        input.SetButton(fire, frames[i].feed);
        input.Sample();
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(input.GetButton(fire), frames[i].held);
        EXPECT_EQ(input.GetButtonDown(fire), frames[i].down);
        EXPECT_EQ(input.GetButtonUp(fire), frames[i].up);
        // The name reads what its number reads.
        EXPECT_EQ(input.GetButton("Test Fire"), frames[i].held);
        EXPECT_EQ(input.GetButtonDown("Test Fire"), frames[i].down);
    }
}

// The setters change only what is fed; Sample makes it readable. The second half repeats this over
// a value already sampled: 0.5 stays readable after -1 is fed, until the next Sample.
TEST(InputState, ReadsSeeTheSampleNotTheFeed) {
    InputState input;
    input.SetButton("Test Reload", true);
    input.SetAxis("Test Stick", 0.5f);
    EXPECT_FALSE(input.GetButton("Test Reload")) << "fed but not sampled yet";
    EXPECT_EQ(input.GetAxis("Test Stick"), 0.0f);
    input.Sample();
    EXPECT_TRUE(input.GetButton("Test Reload"));
    EXPECT_EQ(input.GetAxis(InputId::Of("Test Stick")), 0.5f);
    input.SetAxis("Test Stick", -1.0f);
    EXPECT_EQ(input.GetAxis("Test Stick"), 0.5f);
    input.Sample();
    EXPECT_EQ(input.GetAxis("Test Stick"), -1.0f);
}

TEST(InputState, NamesNeverFedReadReleasedAndZero) {
    InputState input;
    input.SetButton("Test A", true);
    input.Sample();
    // Numbered after every array was sized: past their ends.
    const InputId late = InputId::Of("Test Numbered Late");
    // A number beyond the arrays must read as released and zero, not index past their end.
    EXPECT_FALSE(input.GetButton(late));
    EXPECT_FALSE(input.GetButtonUp(late));
    EXPECT_EQ(input.GetAxis(late), 0.0f);
}

TEST(InputState, AnOverlayTakesEverythingAndGivesItBackHeld) {
    InputState input;
    input.SetButton("Test Crouch", true);
    input.SetAxis("Test Look", 3.0f);
    input.Sample();
    ASSERT_TRUE(input.GetButton("Test Crouch"));
    input.AddOverlay();
    // Covering and uncovering show only at the next Sample, like any other fed change.
    input.Sample();
    EXPECT_FALSE(input.GetButton("Test Crouch"));
    EXPECT_TRUE(input.GetButtonUp("Test Crouch")) << "covered reads as let go";
    EXPECT_EQ(input.GetAxis("Test Look"), 0.0f);
    input.RemoveOverlay();
    // Nothing is fed again here, so the press and the 3.0 come from what the feeder set before the
    // overlay.
    input.Sample();
    EXPECT_TRUE(input.GetButtonDown("Test Crouch")) << "still held by the feeder once uncovered";
    EXPECT_EQ(input.GetAxis("Test Look"), 3.0f);
}

TEST(InputId, ANameHasOneNumberWhicheverThreadAsksFirst) {
    std::vector<std::uint32_t> seen(8);
    std::vector<std::thread> threads;
    // Eight threads ask for two names, four for each. Every thread writes its own element, so the
    // vector needs no lock, and the joins come before the first read.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = InputId::Of("Test Shared " + std::to_string(i % 2)).index(); });
    for (std::thread& thread : threads) thread.join();
    // Even slots must match seen[0] and odd ones seen[1]; seen[5], for example, is compared with
    // seen[1].
    for (std::size_t i = 2; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i % 2]);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(InputId::Of("Test Shared 0"), InputId::Of(std::string("Test Shared 0")));
}

}  // namespace
