// Callback lists that handlers join and leave. Invoking calls a snapshot of
// the handlers attached at that moment: a handler may detach itself or
// others, or attach new ones, while the list is being invoked; the change
// shows from the next invocation on. The list itself is kept out of line
// (Event.cpp) and handlers are erased by hand, so that this header stays
// light for every component that declares an event.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

using EventHandle = std::uint64_t;

namespace detail {

/// Calls an erased handler with the invocation's arguments, one pointer each.
using EventCall = void (*)(void* target, void* const* args);
using EventDestroy = void (*)(void* target);
struct EventState;

/// The list behind every Event, whatever its arguments.
class EventList {
public:
    EventList();
    ~EventList();
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    /// Takes over the target (destroyed with `destroy`, also when attaching fails).
    EventHandle Add(void* target, EventCall call, EventDestroy destroy);
    bool Remove(EventHandle id);
    void Clear();
    std::size_t Count() const;
    void Invoke(void* const* args) const;

private:
    friend class EventLink;
    EventState* state_;
};

/// A connection's hold on a list: it detaches its handler if the list is still there.
class EventLink {
public:
    EventLink() = default;
    EventLink(EventList& list, EventHandle id);
    EventLink(EventLink&& other) noexcept;
    EventLink& operator=(EventLink&& other) noexcept;
    EventLink(const EventLink&) = delete;
    EventLink& operator=(const EventLink&) = delete;
    ~EventLink() { Disconnect(); }
    void Disconnect();

private:
    EventState* state_ = nullptr;
    EventHandle id_ = 0;
};

}  // namespace detail

template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Attaches a handler (any callable taking the arguments); the returned handle detaches it.
    template <class F>
    EventHandle Add(F&& handler) {
        using Target = std::decay_t<F>;
        return list_.Add(new Target(std::forward<F>(handler)), &Call<Target>, &Destroy<Target>);
    }

    /// Detaches the handler; false if it was not attached.
    bool Remove(EventHandle id) { return list_.Remove(id); }
    void Clear() { list_.Clear(); }
    std::size_t Count() const { return list_.Count(); }

    void Invoke(Args... args) const {
        void* const slots[sizeof...(Args) + 1] = {const_cast<void*>(static_cast<const void*>(&args))..., nullptr};
        list_.Invoke(slots);
    }

    /// A connection that detaches itself when it goes out of scope (or the
    /// event is gone first, in which case it does nothing).
    class Connection {
    public:
        Connection() = default;
        template <class F>
        Connection(Event& event, F&& handler) : link_(event.list_, event.Add(std::forward<F>(handler))) {}
        void Disconnect() { link_.Disconnect(); }

    private:
        detail::EventLink link_;
    };

    /// Attaches a handler for as long as the returned connection lives.
    template <class F>
    [[nodiscard]] Connection Connect(F&& handler) {
        return Connection(*this, std::forward<F>(handler));
    }

private:
    template <class Target>
    static void Call(void* target, [[maybe_unused]] void* const* args) {
        CallWith<Target>(target, args, std::index_sequence_for<Args...>{});
    }
    template <class Target, std::size_t... I>
    static void CallWith(void* target, [[maybe_unused]] void* const* args, std::index_sequence<I...>) {
        (*static_cast<Target*>(target))(*static_cast<std::remove_reference_t<Args>*>(args[I])...);
    }
    template <class Target>
    static void Destroy(void* target) {
        delete static_cast<Target*>(target);
    }

    detail::EventList list_;
};

}  // namespace engine
