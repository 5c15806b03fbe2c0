/*
 * Posts callbacks to the main thread's queue from eight worker threads and from inside a running
 * callback, then lets RunFrames drain it. The callbacks write plain, unlocked test locals, which
 * is sound only while they run on the main thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/MainThread.h"
#include "support/EngineFixture.h"

namespace {

class MainThreadPost : public testing_support::EngineTest {};

TEST_F(MainThreadPost, CallbacksFromManyThreadsRunOnceEachOnTheMainThreadInPostingOrderPerThread) {
    constexpr int THREADS = 8;
    constexpr int PER_THREAD = 1000;
    const auto mainId = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(THREADS);  // touched only on the main thread
    int offMain = 0;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < PER_THREAD; ++i)
                engine::MainThread::Post([&, t, i] {
                    if (std::this_thread::get_id() != mainId) ++offMain;
                    seen[t].push_back(i);
                });
        });
    }
    // Workers spin until this store, so their posts overlap instead of following thread creation.
    go = true;
    // The frame loop keeps running while the threads post.
    for (int frame = 0; frame < 10000; ++frame) {
        RunFrames(1);
        std::size_t total = 0;
        for (auto& list : seen) total += list.size();
        // 8 threads times 1000 posts makes 8000 entries; the frame limit keeps a lost callback
        // from looping forever.
        if (total == THREADS * PER_THREAD) break;
    }
    for (auto& thread : threads) thread.join();
    // Runs whatever was posted after the loop gave up.
    RunFrames(1);
    EXPECT_EQ(offMain, 0);
    for (int t = 0; t < THREADS; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(PER_THREAD)) << "thread " << t;
        for (int i = 0; i < PER_THREAD; ++i) ASSERT_EQ(seen[t][i], i);
    }
}

TEST_F(MainThreadPost, CallbackPostedWhileDrainingRunsInTheNextFrame) {
    int runs = 0;
    engine::MainThread::Post([&] {
        ++runs;
        // Runs stays 1 after the first frame, so the drain does not pick up its own additions.
        engine::MainThread::Post([&] { ++runs; });
    });
    RunFrames(1);
    EXPECT_EQ(runs, 1);
    RunFrames(1);
    EXPECT_EQ(runs, 2);
}

}  // namespace
