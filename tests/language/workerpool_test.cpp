/*
 * Runs cWorkerPool::ForEach with real threads and checks what its callers rely on: one call per
 * index, the calling thread working beside the workers, a cap on threads for small jobs, and
 * errors passed back. The counters and sets live on the test's stack and are read right after
 * ForEach, so it must not return before its last call ends.
 */
#include "language/cWorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <tuple>

namespace {

TEST(WorkerPool, CallsEveryIndexOnceAcrossRepeatedJobs)
{
    // With 0 workers the caller has to make all the calls itself.
    for (unsigned workers : {0u, 1u, 3u}) {
        SCOPED_TRACE(workers);
        cWorkerPool pool(workers);
        for (std::size_t count : {0u, 1u, 2u, 7u, 500u}) {
            std::vector<std::atomic<int>> calls(count);
            pool.ForEach(count, [&](std::size_t i) { ++calls[i]; });
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(calls[i], 1) << "count " << count << " index " << i;
        }
    }
}

TEST(WorkerPool, UsesWorkerThreadsAndTheCaller)
{
    cWorkerPool pool(3);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::atomic<int> waiting{4};
    // Every call waits until four have started, so four threads must be in the job at once.
    pool.ForEach(4, [&](std::size_t) {
        {
            // The lock ends before the wait below; held through it, the other calls could never
            // count down.
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        --waiting;
        while (waiting > 0)
            std::this_thread::yield();
    });
    EXPECT_EQ(threads.size(), 4u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 1u);
}

TEST(WorkerPool, WakesOnlyWorkersWithEnoughCallsEach)
{
    cWorkerPool pool(3);
    for (auto [count, minPerThread, most] :
         {std::tuple{10u, 5u, 2u}, {10u, 11u, 1u}, {4u, 1u, 4u}}) {
        std::mutex mutex;
        std::set<std::thread::id> threads;
        pool.ForEach(
            count,
            [&](std::size_t) {
                // The pause, taken outside the lock, gives a surplus worker time to take a call
                // and show up in the set.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            },
            minPerThread);
        // For 10 calls at 5 each, 10 / 5 allows 2 threads, caller included.
        EXPECT_LE(threads.size(), most) << count << " calls, " << minPerThread << " each";
    }
}

TEST(WorkerPool, RethrowsTheFailureOfTheLowestIndexAfterAllCallsFinish)
{
    cWorkerPool pool(3);
    std::atomic<int> finished{0};
    try {
        pool.ForEach(50, [&](std::size_t i) {
            ++finished;
            // Indices 7, 17, 27, 37 and 47 throw, each already counted in finished.
            if (i % 10 == 7)
                throw std::runtime_error(std::to_string(i));
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "7");
    }
    EXPECT_EQ(finished, 50);
    // The pool stays usable after a failed job.
    std::atomic<int> calls{0};
    pool.ForEach(10, [&](std::size_t) { ++calls; });
    EXPECT_EQ(calls, 10);
}

} // namespace
