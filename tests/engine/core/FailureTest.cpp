/*
 * Checks that a thrown exception or a badly typed message argument ends as an entry in the error
 * log while the engine keeps going. Each test makes something fail, drives it with RunFrames or
 * SendMessage, then reads the log for the error text and the journal, a counter or a field for
 * what still ran.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Recorder.h"
#include "engine/core/MainThread.h"
#include "engine/core/Messages.h"
#include "engine/scene/Objects.h"
#include "engine/scene/World.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::LogLevel;
using engine_tests::Journal;
using engine_tests::Recorder;

namespace {

class Failures : public testing_support::EngineTest {
protected:
    // Recorders write here through a raw pointer, in call order, as label, dot and call:
    // "Next.Update".
    Journal journal;
};

TEST_F(Failures, ExceptionAtEachEngineBoundaryIsLoggedAndTheNextCallGoesOn) {
    struct Case {
        const char* where;
        // A pointer to member picks the hook that will throw, so one test body serves all four
        // calls.
        std::function<void(Recorder&)> Recorder::*hook;
    };
    for (const Case& c : {Case{"Awake", &Recorder::onAwake}, Case{"OnEnable", &Recorder::onEnable},
                          Case{"Start", &Recorder::onStart}, Case{"Update", &Recorder::onUpdate}}) {
        SCOPED_TRACE(c.where);
        journal.clear();
        log_.Clear();
        Recorder* thrower = nullptr;
        Build([&] {
            GameObject& object = Make(std::string("Thrower") + c.where);
            // The hook is set only after AddComponent returns, so the Awake and OnEnable cases
            // rely on those calls coming later than that.
            thrower = &object.AddComponent<Recorder>(&journal, "T");
            (thrower->*c.hook) = [where = c.where](Recorder&) { throw std::runtime_error(std::string("boom in ") + where); };
            object.AddComponent<Recorder>(&journal, "Next");
        });
        RunFrames(2);
        EXPECT_TRUE(log_.Contains(LogLevel::Error, std::string("boom in ") + c.where));
        // Two frames give two entries; "T.Update" has another ending and is not counted.
        EXPECT_EQ(engine_tests::Only(journal, "Next.Update").size(), 2u) << "the next component and the next frame still run";
        // Left alive, this object's Next would keep updating, and the following case would count 4
        // updates instead of 2.
        engine::Destroy(thrower->gameObject());
    }
}

TEST_F(Failures, ExceptionInDelayedCallAndPostedCallbackIsContained) {
    struct Bomb : engine::Behaviour {
        void Explode() { throw std::runtime_error("delayed boom"); }
        const engine::MessageTable* Messages() const override {
            static const auto table = engine::MessageTableFor<Bomb>().Call("Explode", &Bomb::Explode);
            return &table;
        }
    };
    auto& bomb = Make("Bomb").AddComponent<Bomb>();
    bomb.Invoke("Explode", 0.0);
    int after = 0;
    // Posted ahead of the counting callback, so that a count of 1 shows the throw did not cost the
    // later one its turn.
    engine::MainThread::Post([] { throw std::logic_error("posted boom"); });
    engine::MainThread::Post([&] { ++after; });
    RunFrames(2);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "delayed boom"));
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "posted boom"));
    EXPECT_EQ(after, 1);
}

TEST_F(Failures, WrongMessageArgumentTypeIsAnErrorNotACrash) {
    struct Target : engine::Behaviour {
        int got = 0;
        void Take(int value) { got = value; }
        const engine::MessageTable* Messages() const override {
            static const auto table = engine::MessageTableFor<Target>().Call("Take", &Target::Take);
            return &table;
        }
    };
    auto& target = Make("Target").AddComponent<Target>();
    // A float is accepted for an int parameter and arrives as 7; the string below has no such
    // conversion and must leave an error in the log.
    EXPECT_TRUE(engine::SendMessage(target.gameObject(), "Take", 7.0f));
    EXPECT_EQ(target.got, 7);
    engine::SendMessage(target.gameObject(), "Take", std::string("seven"));
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "argument of the wrong type"));
    EXPECT_FALSE(engine::SendMessage(target.gameObject(), "Missing"));
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "SendMessage Missing has no receiver!"));
}

}  // namespace
