// How long to wait before asking again after a failure: a first wait that
// doubles with every failure in a row up to a cap, back to the first after a
// success. Keeps a retry loop from hammering a service that has nothing.
#pragma once

#include <algorithm>

namespace engine {

class Backoff {
public:
    explicit Backoff(double first = 2.0, double cap = 64.0) : first_(first), cap_(std::max(first, cap)) {}

    /// The wait before the next attempt after one more failure: first, 2 x first, ... up to the cap.
    double Next() {
        const double wait = next_ > 0 ? next_ : first_;
        next_ = std::min(wait * 2.0, cap_);
        return wait;
    }
    /// A success: the next failure waits the first wait again.
    void Reset() { next_ = 0; }

private:
    double first_;
    double cap_;
    double next_ = 0;
};

}  // namespace engine
