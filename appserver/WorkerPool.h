// The server's bounded pool of worker threads, which run the handlers (they block on the database).
//
// Rules of use: post() from any thread; stop() drops the work not yet started and lets each running
// piece finish; join() then waits for the threads (their thread-local database connections close
// with them). The most recently idle worker takes the next piece of work: requests that come one
// after another run on the same few threads, so only as many threads open database connections,
// fill caches and keep heap arenas as the load really needs at once, and the server's memory stays
// at the level of its concurrency instead of growing towards one set of connections per thread.
#pragma once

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

    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    std::vector<Idle*> idle_; // waiting workers, the most recently idle last
    bool stopped_ = false;
    std::vector<std::thread> threads_;
};

} // namespace appserver
