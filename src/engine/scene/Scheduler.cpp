// A wait never ends in the frame in which it began, so a routine or a
// delayed call runs at most once per frame step and never twice in a row
// inside one frame.
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/core/Services.h"
#include "engine/core/Guard.h"
#include "engine/core/Time.h"
#include "engine/core/Messages.h"
#include "engine/core/Routine.h"

namespace engine {
namespace {

// Where within the frame's time step a deadline fell (0 = at its start).
double FractionOfStep(double deadline, double previous, double now) {
    // A clock that did not advance has no step to divide by, so everything due counts as falling
    // at its start.
    if (now <= previous) return 0.0;
    // With a step from 1.0 to 1.5, a deadline of 1.125 gives 0.25. A deadline from before the step
    // clamps to 0, and one just past its end, let through by the tolerance, clamps to 1.
    return std::clamp((deadline - previous) / (now - previous), 0.0, 1.0);
}

}  // namespace

namespace detail {
void Suspend(RoutineState* state, WaitCondition condition) {
    Service<Scheduler>::Get().Suspend(*state, std::move(condition));
}
}  // namespace detail

// Runs the child under the parent's owner. Returning false lets the parent go on at once: when the
// owner is gone, or when the child already ended inside Start. Otherwise the parent waits on a
// predicate that is polled until the child is no longer running.
bool Routine::Awaiter::await_suspend(Routine::Handle handle) {
    RoutineState* parent = handle.promise().state;
    Behaviour* owner = parent->owner.get();
    if (!owner) return false;
    Scheduler& scheduler = Service<Scheduler>::Get();
    const Coroutine started = scheduler.Start(*owner, std::move(child), {});
    if (!scheduler.IsRunning(started)) return false;
    childId = started.id;
    // Captures the id, not a pointer to the state, because Sweep may free the child's state first;
    // an unknown id counts as not running.
    scheduler.Suspend(*parent, {WaitCondition::Kind::Predicate, 0, [&scheduler, id = started.id] {
                                    return !scheduler.IsRunning(Coroutine{id});
                                }});
    return true;
}

Scheduler::Scheduler(const TimeState& time) : time_(time) {}

Scheduler::~Scheduler() {
    for (auto& state : routines_)
        if (state->handle) state->handle.destroy();
}

Coroutine Scheduler::Start(Behaviour& owner, Routine routine, std::string name) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    auto state = std::make_unique<RoutineState>();
    state->handle = handle;
    state->owner = Ref<Behaviour>(&owner);
    state->ownerKey = &owner;
    state->id = nextId_++;
    state->name = std::move(name);
    // Must be set before the first resume, since an await inside the routine reads its state from
    // the promise.
    handle.promise().state = state.get();
    RoutineState& started = *state;
    routines_.push_back(std::move(state));
    // The routine runs at once, within this call, up to its first wait. It may start others and
    // make the list grow, but each state has its own heap allocation, so the reference stays good.
    Resume(started);
    return Coroutine{started.id};
}

void Scheduler::Resume(RoutineState& state) {
    // Marks the coroutine frame as being on the stack, so that Stop does not destroy it under its
    // own feet.
    state.running = true;
    state.handle.resume();
    state.running = false;
    if (state.handle.done()) {
        if (auto error = state.handle.promise().error) LogException(error);
        Finish(state);
    } else if (state.finished) {
        Finish(state);  // stopped while it was running
    }
}

// Destroys the coroutine frame but leaves the state in the list until Sweep, so pointers held by
// RunDue stay valid. The cleared handle prevents a second destroy.
void Scheduler::Finish(RoutineState& state) {
    if (state.handle) {
        state.handle.destroy();
        state.handle = {};
    }
    state.finished = true;
    sweepNeeded_ = true;
}

RoutineState* Scheduler::FindRoutine(std::uint64_t id) const {
    for (const auto& state : routines_)
        if (state->id == id) return state.get();
    return nullptr;
}

void Scheduler::Stop(Coroutine routine) {
    RoutineState* state = FindRoutine(routine.id);
    if (!state || state->finished) return;
    if (state->running) {
        state->finished = true;  // its frame is on the stack: destroyed once it suspends
    } else {
        Finish(*state);
    }
}

void Scheduler::StopByName(const Behaviour& owner, std::string_view name) {
    for (auto& state : routines_)
        if (state->ownerKey == &owner && state->name == name) Stop(Coroutine{state->id});
}

void Scheduler::StopAll(const Behaviour& owner) {
    // Goes by index and rereads the size, so the loop holds even if the list grows while coroutine
    // frames are being destroyed.
    for (std::size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i]->ownerKey == &owner) Stop(Coroutine{routines_[i]->id});
}

bool Scheduler::IsRunning(Coroutine routine) const {
    const RoutineState* state = FindRoutine(routine.id);
    return state && !state->finished;
}

void Scheduler::Suspend(RoutineState& state, WaitCondition condition) {
    state.wait = std::move(condition);
    state.waitFrame = time_.frameCount;
    // Each wait takes a new number. It breaks ties in RunDue and also shows there whether a
    // routine has begun another wait since it was collected.
    state.waitSeq = nextSeq_++;
    switch (state.wait.kind) {
        case WaitCondition::Kind::Scaled: state.waitUntil = time_.time + state.wait.seconds; break;
        case WaitCondition::Kind::Realtime: state.waitUntil = time_.realtime + state.wait.seconds; break;
        default: state.waitUntil = 0; break;
    }
}

void Scheduler::Invoke(Behaviour& target, std::string name, double delay, double repeatRate) {
    auto entry = std::make_unique<InvokeEntry>();
    entry->target = Ref<Behaviour>(&target);
    entry->targetKey = &target;
    entry->name = std::move(name);
    // A negative delay counts as zero. Even then the call waits for a later frame, because RunDue
    // skips entries stamped with the current one.
    entry->due = time_.time + std::max(0.0, delay);
    entry->repeatRate = repeatRate;
    entry->frame = time_.frameCount;
    entry->seq = nextSeq_++;
    invokes_.push_back(std::move(entry));
}

void Scheduler::CancelInvoke(const Behaviour& target, const std::string_view* name) {
    for (auto& entry : invokes_)
        if (entry->targetKey == &target && (!name || entry->name == *name)) {
            // Only marked here, as a call may cancel itself or others while RunDue still holds
            // pointers to the entries.
            entry->cancelled = true;
            sweepNeeded_ = true;
        }
}

bool Scheduler::IsInvoking(const Behaviour& target, const std::string_view* name) const {
    for (const auto& entry : invokes_)
        if (!entry->cancelled && entry->targetKey == &target && (!name || entry->name == *name)) return true;
    return false;
}

void Scheduler::OwnerGone(const Behaviour& owner) {
    StopAll(owner);
    CancelInvoke(owner, nullptr);
}

// Clocks add up frame times in binary floating point: after sixty steps of
// 1/60 s the clock may read a hair under 1 s. A due time that close counts as
// reached, or every chained one-second wait would lose a frame.
constexpr double DUE_TOLERANCE = 1e-9;

// Works in three stages: collect what is due, sort it, then run it. Routines and calls added while
// running are not in the collected list, so they wait for a later pass.
void Scheduler::RunDue() {
    struct Due {
        double at;
        std::uint64_t seq;
        RoutineState* routine;
        InvokeEntry* invoke;
    };
    std::vector<Due> due;
    const std::uint64_t frame = time_.frameCount;
    for (auto& owned : routines_) {
        RoutineState& state = *owned;
        if (state.finished || state.running || state.waitFrame >= frame) continue;
        bool ready = false;
        double at = 0.0;
        switch (state.wait.kind) {
            // Frame waits and predicates keep a position of 0, so they go ahead of timed waits
            // that ran out later within the step.
            case WaitCondition::Kind::Frame: ready = true; break;
            case WaitCondition::Kind::Scaled:
                ready = time_.time >= state.waitUntil - DUE_TOLERANCE;
                at = FractionOfStep(state.waitUntil, time_.previousTime, time_.time);
                break;
            case WaitCondition::Kind::Realtime:
                ready = time_.realtime >= state.waitUntil - DUE_TOLERANCE;
                at = FractionOfStep(state.waitUntil, time_.previousRealtime, time_.realtime);
                break;
            case WaitCondition::Kind::Predicate: {
                // Cleared only if the predicate returns. If it throws, the flag stays set and the
                // routine is ended instead of being polled again every frame.
                bool threw = true;
                Guarded([&] {
                    ready = state.wait.predicate();
                    threw = false;
                });
                if (threw) Finish(state);
                break;
            }
        }
        // Checked again because the predicate may itself have stopped the routine.
        if (ready && !state.finished) due.push_back({at, state.waitSeq, &state, nullptr});
    }
    for (auto& owned : invokes_) {
        InvokeEntry& entry = *owned;
        if (entry.cancelled || entry.frame >= frame || time_.time < entry.due - DUE_TOLERANCE) continue;
        due.push_back({FractionOfStep(entry.due, time_.previousTime, time_.time), entry.seq, nullptr, &entry});
    }
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        // A wait that ran out at 0.2 of the step goes before one at 0.7, whichever began first;
        // equal positions fall back to the sequence number.
        return a.at != b.at ? a.at < b.at : a.seq < b.seq;
    });
    for (const Due& item : due) {
        if (RoutineState* state = item.routine) {
            // Something earlier in this pass may have stopped it or made it wait anew.
            if (state->finished || state->running || state->waitSeq != item.seq) continue;
            Resume(*state);
            continue;
        }
        InvokeEntry& entry = *item.invoke;
        if (entry.cancelled) continue;
        Behaviour* target = entry.target.get();
        if (!target) {
            entry.cancelled = true;
            sweepNeeded_ = true;
            continue;
        }
        // Rescheduled before the call, so the called method can still cancel the repetition. The
        // next time counts from the due time, not from now: due at 1.0 with a rate of 0.5 and run
        // at 1.03, it is next due at 1.5, so lateness does not add up. A repeating entry runs at
        // most once per pass, however short its rate.
        if (entry.repeatRate > 0) {
            entry.due += entry.repeatRate;
            entry.frame = frame;
            entry.seq = nextSeq_++;
        } else {
            entry.cancelled = true;
            sweepNeeded_ = true;
        }
        const MessageTable* table = target->Messages();
        // The method is looked up by name at the time of the call; when there is no plain method
        // to call, nothing runs.
        const MessageTable::Entry* method = table ? table->Find(entry.name) : nullptr;
        if (method && method->call) Guarded([&] { method->call(*target, MessageArg{}); });
    }
    // Erasing has to wait until here, when the pointers in the due list are no longer used.
    Sweep();
}

void Scheduler::Sweep() {
    if (!sweepNeeded_) return;
    sweepNeeded_ = false;
    // A stopped routine that is still running is kept; once it suspends, Resume finishes it and
    // asks for another sweep.
    std::erase_if(routines_, [](const auto& state) { return state->finished && !state->running; });
    std::erase_if(invokes_, [](const auto& entry) { return entry->cancelled; });
}

std::size_t Scheduler::RoutineCount() const {
    // Finished routines may still be in the list until the next sweep, so they are left out of the
    // count.
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& state) { return !state->finished; }));
}

std::size_t Scheduler::InvokeCount() const {
    return static_cast<std::size_t>(
        std::count_if(invokes_.begin(), invokes_.end(), [](const auto& entry) { return !entry->cancelled; }));
}

}  // namespace engine
