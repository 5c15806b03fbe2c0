// Routines and delayed calls. Both resume in frame step 7, in the order in
// which they became due: a wait that ran out earlier within the frame's
// time step goes first; ties keep the order in which they started waiting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

struct TimeState;

struct RoutineState {
    Routine::Handle handle;
    Ref<Behaviour> owner;
    const Behaviour* ownerKey = nullptr;  // to find its routines while the owner is being destroyed
    std::uint64_t id = 0;
    std::string name;
    WaitCondition wait;
    double waitUntil = 0;            // scaled or real due time
    std::uint64_t waitFrame = 0;     // frame in which the wait began
    std::uint64_t waitSeq = 0;       // order of starting to wait
    bool running = false;
    bool finished = false;
};

class Scheduler {
public:
    explicit Scheduler(const TimeState& time);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    Coroutine Start(Behaviour& owner, Routine routine, std::string name);
    void Stop(Coroutine routine);
    void StopByName(const Behaviour& owner, std::string_view name);
    void StopAll(const Behaviour& owner);
    bool IsRunning(Coroutine routine) const;

    void Invoke(Behaviour& target, std::string name, double delay, double repeatRate);
    /// nullptr: every delayed call of the target.
    void CancelInvoke(const Behaviour& target, const std::string_view* name);
    bool IsInvoking(const Behaviour& target, const std::string_view* name) const;

    /// The owner is being destroyed: its routines stop and its calls are cancelled.
    void OwnerGone(const Behaviour& owner);

    /// Frame step 7.
    void RunDue();

    std::size_t RoutineCount() const;
    std::size_t InvokeCount() const;

    void Suspend(RoutineState& state, WaitCondition condition);

private:
    struct InvokeEntry {
        Ref<Behaviour> target;
        const Behaviour* targetKey = nullptr;
        std::string name;
        double due = 0;
        double repeatRate = 0;
        std::uint64_t frame = 0;  // frame in which it was scheduled
        std::uint64_t seq = 0;
        bool cancelled = false;
    };

    void Resume(RoutineState& state);
    void Finish(RoutineState& state);
    void Sweep();
    RoutineState* FindRoutine(std::uint64_t id) const;

    const TimeState& time_;
    std::vector<std::unique_ptr<RoutineState>> routines_;
    std::vector<std::unique_ptr<InvokeEntry>> invokes_;
    std::uint64_t nextId_ = 1;
    std::uint64_t nextSeq_ = 1;
    bool sweepNeeded_ = false;
};

}  // namespace engine
