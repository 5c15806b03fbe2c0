/*
 * Drives the autoplayer and the engine in turn, one frame at a time, while observers time the run,
 * stop it or report on it. Each turn ticks the player, announces a change of phase, asks the
 * observers for a reason to stop, and then steps the engine between their BeforeStep and AfterStep
 * calls. The result is empty when the player finished by itself, otherwise the reason for
 * stopping. End reaches every observer in both cases.
 */
#include "autoplay/RunLoop.h"

#include <ctime>
#include <ostream>

#include "engine/runtime/Engine.h"
#include "platform/shooter/FightTally.h"

namespace autoplay {
namespace {

// Counts the calling thread alone, so two readings can be subtracted only if both were taken on
// the same thread.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

std::string RunLoop(engine::Engine& engine, Autoplayer& player, std::initializer_list<RunObserver*> observers) {
    for (RunObserver* observer : observers) observer->Begin(player);
    Autoplayer::Phase phase = player.phase();
    std::string stopped;
    while (stopped.empty() && player.Tick(engine)) {
        if (player.phase() != phase) {
            phase = player.phase();
            for (RunObserver* observer : observers) observer->PhaseChanged(phase);
        }
        // The first reason found wins and later observers are not asked, so their order in the
        // list matters. Stopping here, ahead of BeforeStep, keeps each BeforeStep paired with an
        // AfterStep.
        for (RunObserver* observer : observers)
            if (stopped = observer->StopBefore(player); !stopped.empty()) break;
        if (!stopped.empty()) break;
        for (RunObserver* observer : observers) observer->BeforeStep(player);
        engine.Step();
        for (RunObserver* observer : observers) observer->AfterStep(player);
    }
    for (RunObserver* observer : observers) observer->End(player);
    return stopped;
}

void FrameTiming::Begin(const Autoplayer& player) {
    phase_ = player.phase();
    loopStart_ = segmentStart_ = Clock::now();
    loopCpuStart_ = ThreadCpuSeconds();
    segmentFrames_ = engine::Time::frameCount();
}

// Books the stretch since the last close under phase_, so PhaseChanged must call this before it
// stores the new phase. A mission from frame 1200 to 3000 adds 1800 frames.
void FrameTiming::CloseSegment() {
    const auto now = Clock::now();
    if (phase_ == Autoplayer::Phase::Mission) {
        timing_.missionFrames += engine::Time::frameCount() - segmentFrames_;
        timing_.missionWallSeconds += std::chrono::duration<double>(now - segmentStart_).count();
    }
    segmentStart_ = now;
    segmentFrames_ = engine::Time::frameCount();
}

void FrameTiming::PhaseChanged(Autoplayer::Phase phase) {
    CloseSegment();
    phase_ = phase;
}

void FrameTiming::BeforeStep(const Autoplayer&) {
    if (!Timed()) return;
    // The tally is a running total, so AfterStep subtracts this reading: 4010 before and 4016
    // after puts the frame under a load of 6.
    stepUpdates_ = platform::shooter::FightTally::Running().enemyUpdates;
    stepStart_ = Clock::now();
}

void FrameTiming::AfterStep(const Autoplayer&) {
    if (!Timed()) return;
    const double seconds = std::chrono::duration<double>(Clock::now() - stepStart_).count();
    if (frameCosts_ && phase_ == Autoplayer::Phase::Mission)
        frameCosts_->Add(platform::shooter::FightTally::Running().enemyUpdates - stepUpdates_, seconds);
    if (frameWallSeconds_) frameWallSeconds_->push_back(seconds);
}

void FrameTiming::End(const Autoplayer&) {
    // A run that ends in the middle of a mission gets no further PhaseChanged, so its last stretch
    // is booked here.
    CloseSegment();
    timing_.loopWallSeconds = std::chrono::duration<double>(Clock::now() - loopStart_).count();
    timing_.loopCpuSeconds = ThreadCpuSeconds() - loopCpuStart_;
}

std::string StopOnRequest::StopBefore(const Autoplayer& player) {
    // A relaxed load orders no other memory, so the text behind the pointer must be complete
    // beforehand, as a string literal is.
    const char* cause = request_ ? request_->load(std::memory_order_relaxed) : nullptr;
    if (!cause) return {};
    return std::string("stopped by ") + cause + " (mission " + std::to_string(player.stats().missionsPlayed() + 1) + ", " +
           player.activity() + ")";
}

std::string StopOnOverrun::StopBefore(const Autoplayer& player) {
    return allowance_.Overrun(player) ? allowance_.Problem(player) : std::string();
}

void ProgressLine::AfterStep(const Autoplayer& player) {
    // Writes when a mission has ended and on every 600th frame. The number shown is capped, so
    // after the last of three missions it reads 3/3 and not 4/3.
    if (!out_ || (player.stats().missionsPlayed() == lastPlayed_ && engine::Time::frameCount() % 600 != 0)) return;
    lastPlayed_ = player.stats().missionsPlayed();
    *out_ << "\rmission " << std::min(lastPlayed_ + 1, missions_) << "/" << missions_ << "  " << player.activity()
          << "  t=" << static_cast<long long>(engine::Time::realtimeSinceStartup()) << " s   " << std::flush;
}

void ProgressLine::End(const Autoplayer&) {
    // The progress line is rewritten in place without a newline, so this one keeps later output
    // off it.
    if (out_) *out_ << "\n";
}

}  // namespace autoplay
