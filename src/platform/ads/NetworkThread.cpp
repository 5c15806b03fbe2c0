#include "platform/ads/NetworkThread.h"

#include "engine/core/Guard.h"

namespace platform::ads {

NetworkThread::NetworkThread() : thread_([this] { Run(); }) {}

NetworkThread::~NetworkThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void NetworkThread::Post(std::function<void()> delivery) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(delivery));
    }
    wake_.notify_one();
}

void NetworkThread::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void NetworkThread::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing left to deliver
        std::function<void()> delivery = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        // A throwing handler is the game's fault; it is logged and the next event still goes out.
        engine::Guarded([&] { delivery(); });
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

}  // namespace platform::ads
