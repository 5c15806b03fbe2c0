// The name of one started tween, on its own so that the driver can hand
// handles out without including the calls that reach the driver.
#pragma once

#include <cstdint>

namespace platform::tween {

/// Names one started tween; a null handle (false) means nothing was started.
struct TweenHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(TweenHandle, TweenHandle) = default;
};

}  // namespace platform::tween
