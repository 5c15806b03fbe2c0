// The run loop asks its observers in order: each frame is stepped only when
// none of them stopped the run, the first stop ends it before the frame, and
// every observer hears the loop's beginning and end once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoplay/RunLoop.h"
#include "engine/core/Time.h"
#include "support/GameFixture.h"

namespace {

class Watcher : public autoplay::RunObserver {
public:
    Watcher(std::string name, std::vector<std::string>& journal, int stopAfterSteps = -1)
        : name_(std::move(name)), journal_(journal), stopAfter_(stopAfterSteps) {}
    void Begin(const autoplay::Autoplayer&) override { journal_.push_back(name_ + " begin"); }
    std::string StopBefore(const autoplay::Autoplayer&) override {
        journal_.push_back(name_ + " asked");
        return steps_ == stopAfter_ ? name_ + " stopped it" : std::string();
    }
    void BeforeStep(const autoplay::Autoplayer&) override { frameBefore_ = engine::Time::frameCount(); }
    void AfterStep(const autoplay::Autoplayer&) override {
        ++steps_;
        journal_.push_back(name_ + " stepped " + std::to_string(engine::Time::frameCount() - frameBefore_));
    }
    void End(const autoplay::Autoplayer&) override { journal_.push_back(name_ + " end"); }

private:
    std::string name_;
    std::vector<std::string>& journal_;
    int stopAfter_;
    int steps_ = 0;
    std::uint64_t frameBefore_ = 0;
};

using RunLoopTest = testing_support::GameTest;

TEST_F(RunLoopTest, TheFirstObserverToStopTheRunEndsItBeforeTheNextFrame) {
    std::vector<std::string> journal;
    Watcher first("first", journal, 2), never("never", journal), second("second", journal, 0);
    autoplay::Autoplayer player(1);
    const std::uint64_t frames = engine::Time::frameCount();
    // Asked first, `first` stops the run once two frames have run; `never` never stops it.
    const std::string stopped = autoplay::RunLoop(engine(), player, {&first, &never});
    EXPECT_EQ(stopped, "first stopped it");
    EXPECT_EQ(engine::Time::frameCount() - frames, 2u) << "no frame after the stop";
    EXPECT_EQ(journal, (std::vector<std::string>{"first begin", "never begin", "first asked", "never asked",
                                                 "first stepped 1", "never stepped 1", "first asked", "never asked",
                                                 "first stepped 1", "never stepped 1", "first asked", "first end",
                                                 "never end"}));
    journal.clear();
    EXPECT_EQ(autoplay::RunLoop(engine(), player, {&second, &first}), "second stopped it");
    EXPECT_EQ(journal, (std::vector<std::string>{"second begin", "first begin", "second asked", "second end", "first end"}))
        << "a stop before the first frame: none is stepped and the later observer is not asked";
}

}  // namespace
