// Callback lists that handlers join and leave. Invoking calls a snapshot of
// the handlers attached at that moment: a handler may detach itself or
// others, or attach new ones, while the list is being invoked; the change
// shows from the next invocation on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using EventHandle = std::uint64_t;

template <class... Args>
class Event {
    struct State;  // declared ahead: Connection names it before its definition below

public:
    using Handler = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Attaches a handler; the returned handle detaches it.
    EventHandle Add(Handler handler) {
        const EventHandle id = state_->nextId++;
        state_->entries.push_back({id, std::make_shared<const Handler>(std::move(handler))});
        return id;
    }

    /// Detaches the handler; false if it was not attached.
    bool Remove(EventHandle id) { return Detach(*state_, id); }
    void Clear() { state_->entries.clear(); }
    std::size_t Count() const { return state_->entries.size(); }

    void Invoke(Args... args) const {
        const auto snapshot = state_->entries;
        for (const auto& entry : snapshot) (*entry.handler)(args...);
    }

    /// A connection that detaches itself when it goes out of scope (or the
    /// event is gone first, in which case it does nothing).
    class Connection {
    public:
        Connection() = default;
        Connection(Event& event, Handler handler) : state_(event.state_), id_(event.Add(std::move(handler))) {}
        Connection(Connection&& other) noexcept { *this = std::move(other); }
        Connection& operator=(Connection&& other) noexcept {
            if (this != &other) {
                Disconnect();
                state_ = std::move(other.state_);
                id_ = std::exchange(other.id_, 0);
            }
            return *this;
        }
        ~Connection() { Disconnect(); }
        void Disconnect() {
            if (auto state = state_.lock()) Detach(*state, id_);
            state_.reset();
        }

    private:
        std::weak_ptr<typename Event::State> state_;
        EventHandle id_ = 0;
    };

    /// Attaches a handler for as long as the returned connection lives.
    [[nodiscard]] Connection Connect(Handler handler) { return Connection(*this, std::move(handler)); }

private:
    struct Entry {
        EventHandle id;
        std::shared_ptr<const Handler> handler;
    };
    struct State {
        std::vector<Entry> entries;
        EventHandle nextId = 1;
    };

    static bool Detach(State& state, EventHandle id) {
        for (auto it = state.entries.begin(); it != state.entries.end(); ++it) {
            if (it->id == id) {
                state.entries.erase(it);
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<State> state_;
};

}  // namespace engine
