// Hands work from other threads (ad-network SDK threads) to the main
// thread, where it runs in step 2 of the next frame.
#pragma once

#include <functional>

namespace engine {

class MainThread {
public:
    /// Queues a callback; safe from any thread. It runs once, on the main thread.
    static void Post(std::function<void()> callback);
    /// Runs what was posted before this call; callbacks posted meanwhile wait for the next drain.
    static void Drain();
    /// Drops everything pending (engine shutdown).
    static void Clear();
};

}  // namespace engine
