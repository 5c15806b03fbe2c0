// The list is shared by its event and the connections made to it; each
// handler by the list and every invocation that is calling it, so that a
// handler removed while it runs is freed only once it has returned.
#include "engine/core/Event.h"

#include <vector>

namespace engine::detail {
namespace {

struct Handler {
    void* target;
    EventCall call;
    EventDestroy destroy;
    std::size_t holders = 1;  // the list, and each invocation calling it
};

void Release(Handler* handler) {
    if (--handler->holders == 0) {
        handler->destroy(handler->target);
        delete handler;
    }
}

}  // namespace

struct EventState {
    struct Entry {
        EventHandle id;
        Handler* handler;
    };
    std::vector<Entry> entries;
    EventHandle nextId = 1;
    std::size_t holders = 1;  // the event, and each connection to it
    bool eventAlive = true;

    void ClearEntries() {
        auto gone = std::move(entries);
        entries.clear();
        for (const Entry& entry : gone) Release(entry.handler);
    }
    bool Detach(EventHandle id) {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->id == id) {
                Handler* handler = it->handler;
                entries.erase(it);
                Release(handler);
                return true;
            }
        }
        return false;
    }
    static void Drop(EventState* state) {
        if (--state->holders == 0) delete state;
    }
};

EventList::EventList() : state_(new EventState) {}

EventList::~EventList() {
    state_->eventAlive = false;
    state_->ClearEntries();
    EventState::Drop(state_);
}

EventHandle EventList::Add(void* target, EventCall call, EventDestroy destroy) {
    Handler* handler = nullptr;
    try {
        handler = new Handler{target, call, destroy};
        const EventHandle id = state_->nextId;
        state_->entries.push_back({id, handler});
        ++state_->nextId;
        return id;
    } catch (...) {
        delete handler;
        destroy(target);
        throw;
    }
}

bool EventList::Remove(EventHandle id) { return state_->Detach(id); }

void EventList::Clear() { state_->ClearEntries(); }

std::size_t EventList::Count() const { return state_->entries.size(); }

void EventList::Invoke(void* const* args) const {
    // The handlers of this moment, each held until the whole call is over (a
    // handler may remove itself, its neighbours, or destroy the event's owner).
    struct Snapshot {
        std::vector<Handler*> handlers;
        ~Snapshot() {
            for (Handler* handler : handlers) Release(handler);
        }
    } snapshot;
    snapshot.handlers.reserve(state_->entries.size());
    for (const EventState::Entry& entry : state_->entries) {
        ++entry.handler->holders;
        snapshot.handlers.push_back(entry.handler);
    }
    for (Handler* handler : snapshot.handlers) handler->call(handler->target, args);
}

EventLink::EventLink(EventList& list, EventHandle id) : state_(list.state_), id_(id) { ++state_->holders; }

EventLink::EventLink(EventLink&& other) noexcept : state_(other.state_), id_(other.id_) {
    other.state_ = nullptr;
    other.id_ = 0;
}

EventLink& EventLink::operator=(EventLink&& other) noexcept {
    if (this != &other) {
        Disconnect();
        state_ = other.state_;
        id_ = other.id_;
        other.state_ = nullptr;
        other.id_ = 0;
    }
    return *this;
}

void EventLink::Disconnect() {
    if (!state_) return;
    if (state_->eventAlive) state_->Detach(id_);
    EventState::Drop(state_);
    state_ = nullptr;
    id_ = 0;
}

}  // namespace engine::detail
