// The listener lists of the widgets (a button's clicks, a toggle's value
// changes): handlers that code attaches and removes at run time. Each
// listener runs behind the failure boundary on its own, so one that throws
// does not keep the others from hearing the click.
#pragma once

#include <functional>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Guard.h"
#include "engine/core/Object.h"

namespace engine {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Attaches a listener; the handle removes it again.
    EventHandle AddListener(Listener listener) {
        return event_.Add([listener = std::move(listener)](Args... args) {
            Guarded([&] { listener(args...); });
        });
    }
    /// Attaches a listener that belongs to `owner` (usually the component whose
    /// method it calls): once the owner is destroyed the listener is skipped, so a
    /// widget that outlives the owner never calls into it.
    EventHandle AddListener(const Object& owner, Listener listener) {
        return event_.Add([handle = owner.handle(), listener = std::move(listener)](Args... args) {
            if (!ObjectRegistry::Resolve(handle)) return;
            Guarded([&] { listener(args...); });
        });
    }
    bool RemoveListener(EventHandle handle) { return event_.Remove(handle); }
    void RemoveAllListeners() { event_.Clear(); }
    std::size_t ListenerCount() const { return event_.Count(); }

    /// Calls the listeners attached at this moment, in the order added. Changes
    /// made by a listener (adding, removing) show from the next invocation on.
    void Invoke(Args... args) const { event_.Invoke(args...); }

private:
    Event<Args...> event_;
};

}  // namespace engine
