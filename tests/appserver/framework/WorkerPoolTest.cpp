// The worker pool: every piece of work runs, pieces posted together run side by side (the worker
// that looks for work before it sleeps takes one of them, never both), and stopping ends a worker
// that is looking for work.
#include "appserver/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A count that pieces of work raise and a test waits on.
class Count {
public:
    void raise() {
        {
            std::lock_guard lock(mutex_);
            ++value_;
        }
        changed_.notify_all();
    }
    //! True once the count reached n within the time.
    bool reaches(int n, std::chrono::milliseconds within) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, within, [&] { return value_ >= n; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int value_ = 0;
};

// The first piece waits for the second: were they run one after the other by one worker, the first
// would never see it. Posted right after the last piece ended (a worker then looks for work) and
// after the pool has gone quiet (every worker asleep).
TEST(WorkerPool, PiecesPostedTogetherRunSideBySide) {
    appserver::WorkerPool pool(3);
    for (const auto pause : {0ms, 0ms, 2ms, 0ms, 5ms}) {
        for (int round = 0; round < 100; ++round) {
            std::this_thread::sleep_for(pause);
            Count second, done;
            pool.post([&] {
                if (second.reaches(1, 5s))
                    done.raise();
            });
            pool.post([&] { second.raise(); });
            ASSERT_TRUE(done.reaches(1, 10s)) << "round " << round;
        }
    }
}

TEST(WorkerPool, EveryPieceFromSeveralThreadsRuns) {
    appserver::WorkerPool pool(4);
    Count ran;
    constexpr int kThreads = 4, kEach = 2000;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&pool, &ran, t] {
            for (int i = 0; i < kEach; ++i) {
                pool.post([&ran] { ran.raise(); });
                if ((i + t) % 97 == 0)
                    std::this_thread::sleep_for(1ms); // let the workers go quiet now and then
            }
        });
    }
    for (std::thread& p : posters)
        p.join();
    EXPECT_TRUE(ran.reaches(kThreads * kEach, 20s));
}

// A worker that has just finished looks for more work; stopping then drops what is queued and the
// threads end.
TEST(WorkerPool, StopEndsAWorkerLookingForWork) {
    std::atomic<int> ran{0};
    {
        appserver::WorkerPool pool(2);
        Count first;
        pool.post([&] {
            ++ran;
            first.raise();
        });
        ASSERT_TRUE(first.reaches(1, 5s));
        pool.stop();
        pool.post([&] { ++ran; }); // ignored once stopped
        pool.join();
    }
    EXPECT_EQ(ran.load(), 1);
}

} // namespace
