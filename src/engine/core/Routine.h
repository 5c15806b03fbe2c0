// Routines: C++20 coroutines started on a behaviour. A routine runs at once
// up to its first co_await, then resumes in step 7 of a later frame when
// what it awaits is due. It stops when its object is deactivated or
// destroyed, or on StopCoroutine; it is never resumed after its owner is gone.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct RoutineState;

/// The return type of every routine: `engine::Routine Blink() { co_await NextFrame(); }`.
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

    /// Awaiting a routine runs it on the same owner and resumes when it has finished.
    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

/// What a suspended routine waits for.
struct WaitCondition {
    enum class Kind { Frame, Scaled, Realtime, Predicate };
    Kind kind = Kind::Frame;
    double seconds = 0;               // Scaled / Realtime: how long
    std::function<bool()> predicate;  // Predicate: resume once it returns true
};

namespace detail {
/// Registers the wait of the suspending routine with the scheduler (defined with it, in the scene module).
void Suspend(RoutineState* state, WaitCondition condition);
}

/// The awaiter behind every wait; use the helpers below to make one.
class Wait {
public:
    explicit Wait(WaitCondition condition) : condition_(std::move(condition)) {}
    bool await_ready() const {
        return condition_.kind == WaitCondition::Kind::Predicate && condition_.predicate();
    }
    void await_suspend(Routine::Handle handle) { detail::Suspend(handle.promise().state, std::move(condition_)); }
    void await_resume() const noexcept {}

private:
    WaitCondition condition_;
};

/// Resumes in the next frame.
inline Wait NextFrame() { return Wait({WaitCondition::Kind::Frame, 0, {}}); }
/// Resumes once this many scaled seconds have passed (stops with the time scale).
inline Wait WaitForSeconds(double seconds) { return Wait({WaitCondition::Kind::Scaled, seconds, {}}); }
/// Resumes once this many real seconds have passed, whatever the time scale.
inline Wait WaitForSecondsRealtime(double seconds) { return Wait({WaitCondition::Kind::Realtime, seconds, {}}); }
/// Resumes in the first frame in which the predicate holds (at once if it already does).
inline Wait WaitUntil(std::function<bool()> predicate) {
    return Wait({WaitCondition::Kind::Predicate, 0, std::move(predicate)});
}

struct Routine::Awaiter {
    Routine child;
    std::uint64_t childId = 0;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle handle);
    void await_resume() const noexcept {}
};

inline Routine::Awaiter Routine::operator co_await() && { return Awaiter{std::move(*this)}; }

}  // namespace engine
