/*
 * Keeps one mutex-guarded list of callbacks for the process; posting appends to it, and draining
 * takes the whole list and runs it in posting order.
 */
#include "engine/core/MainThread.h"

#include <mutex>
#include <vector>

#include "engine/core/Guard.h"

namespace engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

}  // namespace

void MainThread::Post(std::function<void()> callback) {
    auto& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    queue.pending.push_back(std::move(callback));
}

void MainThread::Drain() {
    std::vector<std::function<void()>> batch;
    {
        auto& queue = TheQueue();
        std::lock_guard lock(queue.mutex);
        batch.swap(queue.pending);
    }
    // The lock is already released here, so a callback may Post without deadlock; its entry lands
    // in the emptied list.
    for (auto& callback : batch) Guarded([&] { callback(); });
}

void MainThread::Clear() {
    auto& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    queue.pending.clear();
}

}  // namespace engine
