/*
 * Drives coroutines and delayed calls through the engine's scheduler and reads the outcome from a
 * journal or a tick counter. The fixture puts one Clockwork on an object; a test starts work on
 * it, advances time by frames or seconds, and compares what was written. Routines are started
 * either from a Routine value or by a name listed in the message table. Later tests cover what
 * ends a routine: deactivation, destruction, an exception or a refused start.
 */
#include <gtest/gtest.h>

#include "engine/scene/Objects.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/Messages.h"
#include "engine/core/Routine.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::Routine;
using engine::Time;

namespace {

// A behaviour with routines and named methods for the scheduler to drive.
class Clockwork : public engine::Behaviour {
public:
    std::vector<std::string> journal;

    Routine Scaled(double seconds) {
        co_await engine::WaitForSeconds(seconds);
        journal.push_back("scaled");
    }
    Routine Realtime(double seconds) {
        co_await engine::WaitForSecondsRealtime(seconds);
        journal.push_back("realtime");
    }
    Routine Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Writes the frame number before waiting, so the journal shows in which frame each
            // pass ran.
            journal.push_back("frame " + std::to_string(Time::frameCount()));
            co_await engine::NextFrame();
        }
        journal.push_back("frames done");
    }
    Routine Forever() {
        for (;;) {
            // Counts before the wait, so starting the routine already gives one tick and each
            // later frame adds one.
            ++ticks;
            co_await engine::NextFrame();
        }
    }
    Routine Outer() {
        journal.push_back("outer begins");
        // The inner routine has to finish before the line after this runs.
        co_await Frames(2);
        journal.push_back("outer ends");
    }
    Routine Throws() {
        co_await engine::NextFrame();
        throw std::runtime_error("routine failed");
    }
    // Adding 0.5 before the cast rounds scaled time to the nearest millisecond, so 0.9999 s prints
    // as 1000 and not 999.
    void Ping() { journal.push_back("ping at " + std::to_string(static_cast<int>(Time::time() * 1000 + 0.5))); }
    void Pong() { journal.push_back("pong"); }
    void Named(int value) { journal.push_back("named " + std::to_string(value)); }
    Routine Countdown() {
        co_await engine::WaitForSeconds(0.5);
        journal.push_back("countdown");
    }

    const engine::MessageTable* Messages() const override {
        // The static table is built on the first call and shared by all instances, so the returned
        // address stays valid. Invoke and the by-name StartCoroutine find methods through these
        // strings; a method left out can only be started by passing its Routine.
        static const auto table = engine::MessageTableFor<Clockwork>()
                                      .Call("Ping", &Clockwork::Ping)
                                      .Call("Pong", &Clockwork::Pong)
                                      .Call("Named", &Clockwork::Named)
                                      .Coroutine("Countdown", &Clockwork::Countdown);
        return &table;
    }
    int ticks = 0;
};

class Routines : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        clock = &Make("Clock").AddComponent<Clockwork>();
    }
    // A raw pointer: a test that destroys the object must not use it afterwards, and should watch
    // a Ref instead.
    Clockwork* clock = nullptr;
};

TEST_F(Routines, RoutineRunsAtOnceToItsFirstWaitThenOncePerFrame) {
    clock->StartCoroutine(clock->Frames(3));
    // Frame 0 is written before any frame has run, which proves the start itself executes up to
    // the first wait.
    EXPECT_EQ(clock->journal, std::vector<std::string>{"frame 0"});
    RunFrames(3);
    EXPECT_EQ(clock->journal, (std::vector<std::string>{"frame 0", "frame 1", "frame 2", "frames done"}));
}

TEST_F(Routines, TimeScaleZeroHaltsScaledWaitsAndDelayedCallsButNotRealtimeWaits) {
    clock->StartCoroutine(clock->Scaled(1.0));
    clock->StartCoroutine(clock->Realtime(1.0));
    clock->Invoke("Pong", 1.0);
    // Set after the waits were started, so the scale must act on waits already pending.
    engine::Time::SetTimeScale(0.0f);
    RunSeconds(5.0);
    EXPECT_EQ(clock->journal, std::vector<std::string>{"realtime"});
    EXPECT_TRUE(clock->IsInvoking("Pong"));
    EXPECT_EQ(Time::time(), 0.0);
    // Five seconds were run; the margin leaves room for rounding to whole frames.
    EXPECT_GT(Time::realtimeSinceStartup(), 4.9);

    engine::Time::SetTimeScale(1.0f);
    RunSeconds(1.01);
    // The halted wait and call were still pending with their full second to go, so 1.01 scaled
    // seconds finish both.
    EXPECT_EQ(clock->journal, (std::vector<std::string>{"realtime", "scaled", "pong"}));
}

TEST_F(Routines, HalfTimeScaleDoublesScaledWaits) {
    engine::Time::SetTimeScale(0.5f);
    clock->StartCoroutine(clock->Scaled(1.0));
    // 1.9 s at half scale is 0.95 scaled seconds, just short of the wait; another 0.2 s brings it
    // to 1.05.
    RunSeconds(1.9);
    EXPECT_TRUE(clock->journal.empty());
    RunSeconds(0.2);
    EXPECT_EQ(clock->journal, std::vector<std::string>{"scaled"});
}

TEST_F(Routines, InvokeCancelInvokeAndRepeating) {
    clock->Invoke("Pong", 0.5);
    clock->CancelInvoke("Pong");
    EXPECT_FALSE(clock->IsInvoking("Pong"));
    clock->InvokeRepeating("Ping", 0.25, 0.25);
    RunSeconds(1.1);  // due at 0.25, 0.5, 0.75 and 1.0
    ASSERT_EQ(clock->journal.size(), 4u);
    // The prefix check, together with the count of four, also shows that the cancelled Pong never
    // ran. The times in the lines are not compared.
    for (const auto& line : clock->journal) EXPECT_EQ(line.rfind("ping", 0), 0u) << line;
    // Without a name this cancels every pending call, the repeating one included.
    clock->CancelInvoke();
    RunSeconds(1.0);
    EXPECT_EQ(clock->journal.size(), 4u);
}

TEST_F(Routines, DueCallsRunInTheOrderTheyBecameDueWithinOneLongFrame) {
    clock->Invoke("Pong", 0.9);
    // Invoked second but due first, so the order of the calls to Invoke cannot explain the
    // expected result.
    clock->Invoke("Ping", 0.1);
    engine().SetTimeScale(60.0f);  // one frame now covers a whole second of scaled time
    RunFrames(1);
    // Ping reports 1000, not 100: a due call sees the time of the frame that runs it, not its own
    // due time.
    EXPECT_EQ(clock->journal, (std::vector<std::string>{"ping at 1000", "pong"}));
}

TEST_F(Routines, UnknownMethodNameIsAnErrorNotACrash) {
    clock->Invoke("NoSuchMethod", 0.1);
    clock->StartCoroutine("NoSuchRoutine");
    // One error for the unknown call and one for the unknown routine.
    EXPECT_EQ(Errors().size(), 2u);
    EXPECT_FALSE(clock->IsInvoking());
}

TEST_F(Routines, RoutineStartedByNameCanBeStoppedByName) {
    clock->StartCoroutine("Countdown");
    clock->StopCoroutine("Countdown");
    clock->StartCoroutine("Countdown");
    RunSeconds(1.0);
    // A single entry, since a first countdown that survived the stop would have written a second
    // one.
    EXPECT_EQ(clock->journal, std::vector<std::string>{"countdown"});
}

TEST_F(Routines, RoutineStopsWhenItsObjectIsDeactivatedAndDoesNotComeBack) {
    clock->StartCoroutine(clock->Forever());
    RunFrames(3);
    const int ticks = clock->ticks;
    clock->gameObject().SetActive(false);
    RunFrames(3);
    clock->gameObject().SetActive(true);
    RunFrames(3);
    // Reactivating the object does not resume the routine: deactivation ended it rather than
    // pausing it, and the scheduler holds none.
    EXPECT_EQ(clock->ticks, ticks);
    EXPECT_EQ(engine().scheduler().RoutineCount(), 0u);
}

TEST_F(Routines, DisablingTheBehaviourKeepsItsRoutinesRunning) {
    clock->StartCoroutine(clock->Forever());
    clock->SetEnabled(false);
    RunFrames(3);
    // One tick at the start and one in each of three frames.
    EXPECT_EQ(clock->ticks, 4);
}

TEST_F(Routines, RoutineNeverResumesAfterItsOwnerIsDestroyed) {
    engine::Ref<Clockwork> ref(clock);
    clock->StartCoroutine(clock->Forever());
    clock->Invoke("Pong", 0.1);
    engine::Destroy(clock->gameObject());
    // One second passes the 0.1 s due time of Pong as well as many frames in which the routine
    // would have resumed.
    RunSeconds(1.0);  // ASan would catch a resumed frame of a freed owner
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine().scheduler().RoutineCount(), 0u);
    EXPECT_EQ(engine().scheduler().InvokeCount(), 0u);
}

TEST_F(Routines, RoutineThatDestroysItsOwnObjectEndsSafely) {
    struct SelfDestruct : engine::Behaviour {
        Routine Run() {
            co_await engine::NextFrame();
            // The body goes on after this call up to its next wait, so the coroutine frame has to
            // outlive the destruction of its owner until then.
            engine::Destroy(gameObject());
            co_await engine::NextFrame();
            ADD_FAILURE() << "resumed after its owner was destroyed";
        }
    };
    auto& doomed = Make("Doomed").AddComponent<SelfDestruct>();
    doomed.StartCoroutine(doomed.Run());
    RunFrames(4);
    EXPECT_EQ(engine().scheduler().RoutineCount(), 0u);
}

TEST_F(Routines, AwaitingARoutineResumesWhenItFinished) {
    clock->StartCoroutine(clock->Outer());
    // Frame 0 is written at the start, frame 1 in the first frame, and the inner routine ends in
    // the second. The third leaves room for the outer one to resume, so the test does not fix in
    // which frame that happens.
    RunFrames(3);
    EXPECT_EQ(clock->journal, (std::vector<std::string>{"outer begins", "frame 0", "frame 1", "frames done", "outer ends"}));
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
    clock->gameObject().SetActive(false);
    EXPECT_FALSE(clock->StartCoroutine(clock->Forever()));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "inactive"));
    // Not even the part before the first wait was run.
    EXPECT_EQ(clock->ticks, 0);
}

TEST_F(Routines, ExceptionInARoutineIsLoggedAndEndsOnlyThatRoutine) {
    clock->StartCoroutine(clock->Throws());
    clock->StartCoroutine(clock->Forever());
    RunFrames(3);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "routine failed"));
    // Both routines wait for the same frame; the throw there must not cost Forever its tick.
    EXPECT_EQ(clock->ticks, 4);
    EXPECT_EQ(engine().scheduler().RoutineCount(), 1u);
}

TEST_F(Routines, WaitUntilResumesInTheFirstFrameThePredicateHolds) {
    bool open = false;
    struct Gate : engine::Behaviour {
        bool* open = nullptr;
        int passedAt = -1;
        Routine Run() {
            // Here open is the member pointer, read anew at each check, so the test can change the
            // flag from outside.
            co_await engine::WaitUntil([this] { return *open; });
            passedAt = static_cast<int>(Time::frameCount());
        }
    };
    auto& gate = Make("Gate").AddComponent<Gate>();
    gate.open = &open;
    gate.StartCoroutine(gate.Run());
    RunFrames(5);
    EXPECT_EQ(gate.passedAt, -1);
    open = true;
    RunFrames(1);
    // Five frames passed with the flag down, so the sixth is the first that can let the routine
    // through.
    EXPECT_EQ(gate.passedAt, 6);
}

}  // namespace
