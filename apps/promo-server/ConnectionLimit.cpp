#include "ConnectionLimit.h"

namespace promo {

bool ConnectionLimit::Opened() {
    std::shared_ptr<Closable> oldest;
    {
        std::lock_guard lock(mutex_);
        if (open_ < max_) {
            ++open_;
            return true;
        }
        // One asked to close stays in the line, emptied and at its end, until it ends: the next
        // newcomer closes the next one, not that one again.
        for (std::size_t looked = waiting_.size(); looked > 0 && !oldest; --looked) {
            oldest = waiting_.front().lock();
            waiting_.front().reset();
            waiting_.splice(waiting_.end(), waiting_, waiting_.begin());
        }
        if (!oldest) return false;
        ++open_;
    }
    oldest->CloseSoon();
    return true;
}

void ConnectionLimit::Ended() {
    std::lock_guard lock(mutex_);
    --open_;
}

ConnectionLimit::Place ConnectionLimit::Waiting(std::weak_ptr<Closable> connection) {
    std::lock_guard lock(mutex_);
    return waiting_.insert(waiting_.end(), std::move(connection));
}

void ConnectionLimit::Working(Place place) {
    std::lock_guard lock(mutex_);
    waiting_.erase(place);
}

std::size_t ConnectionLimit::open() const {
    std::lock_guard lock(mutex_);
    return open_;
}

}  // namespace promo
