// The open connections counted against --max-connections, with those not
// working on an answer (waiting for their handshake, their next request or
// the rest of its head) in the order they began to wait: when a new one
// would pass the cap, the one waiting longest is closed to make room.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>

namespace promo {

/// What the limit closes: a connection ends itself on its own executor.
class Closable {
public:
    virtual ~Closable() = default;
    virtual void CloseSoon() = 0;
};

class ConnectionLimit {
public:
    explicit ConnectionLimit(std::size_t max) : max_(max) {}

    using Place = std::list<std::weak_ptr<Closable>>::iterator;

    /// A connection was accepted; false when it may not stay (every other one is working on
    /// an answer), else the longest waiting one is asked to close when the cap is passed.
    bool Opened();
    /// A connection ended (its owner is being destroyed).
    void Ended();

    /// Begins to wait, at the end of the line; its place until it stops waiting.
    Place Waiting(std::weak_ptr<Closable> connection);
    void Working(Place place);

    std::size_t open() const;

private:
    std::size_t max_;
    mutable std::mutex mutex_;
    std::size_t open_ = 0;
    std::list<std::weak_ptr<Closable>> waiting_;
};

}  // namespace promo
