// The server's bounded pool of worker threads, which run the handlers (they block on the database).
//
// Rules of use: post() from any thread; stop() drops the work not yet started and lets each running
// piece finish; join() then waits for the threads (their thread-local database connections close
// with them). The most recently idle worker takes the next piece of work: requests that come one
// after another run on the same few threads, so only as many threads open database connections,
// fill caches and keep heap arenas as the load really needs at once, and the server's memory stays
// at the level of its concurrency instead of growing towards one set of connections per thread.
// A worker that runs out of work first looks for more for a moment (kSpinMicroseconds) before it
// sleeps, one worker at a time: the next request of a client that calls again at once is taken
// without waking a sleeping thread, which costs a kernel wake-up and a cold processor each time.
// On a machine of fewer than four processors no thread spins (the spinning ones would take the
// processor from the one that works).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace appserver {

class WorkerPool {
public:
    //! How long a worker that ran out of work looks for more before it sleeps.
    static constexpr int kSpinMicroseconds = 200;
    //! True on a machine of four processors or more: only there does a thread spin for work.
    static bool spinningPays();

    //! Starts threads workers.
    explicit WorkerPool(std::size_t threads);
    //! Stops and joins.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    //! Queues work for the next free worker (ignored once stopped).
    void post(std::function<void()> work);
    //! Drops the queued work; running work finishes.
    void stop();
    //! Waits for every thread to end (call stop() first).
    void join();

private:
    struct Idle {
        std::condition_variable wake;
        bool woken = false;
    };
    void run();
    // Looks for work for kSpinMicroseconds, or until some is queued (lock held on entry and on return).
    void spinForWork(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    std::vector<Idle*> idle_; // waiting workers, the most recently idle last
    bool spinning_ = false;   // a worker is looking for work before it sleeps: it takes the next piece
    std::atomic<std::size_t> queued_{0}; // queue_.size(), for the spinning worker to read unlocked
    bool stopped_ = false;
    std::vector<std::thread> threads_;
};

} // namespace appserver
