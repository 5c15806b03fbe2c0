// The thread on which a stand-in ad network delivers its events, as a real
// SDK does from a thread of its own.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::ads {

class NetworkThread {
public:
    NetworkThread();
    /// Delivers what is still queued, then stops the thread.
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    /// Queues a delivery; deliveries run one at a time, in the order queued.
    void Post(std::function<void()> delivery);
    /// Waits until every delivery queued so far has run. The caller must hold no lock a delivery takes.
    void Flush();
    std::thread::id id() const { return thread_.get_id(); }

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform::ads
