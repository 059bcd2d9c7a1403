#include "appserver/WorkerPool.h"

namespace appserver {

WorkerPool::WorkerPool(std::size_t threads) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i)
        threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
    stop();
    join();
}

void WorkerPool::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (stopped_)
        return;
    queue_.push_back(std::move(work));
    if (!idle_.empty()) {
        Idle* next = idle_.back(); // the most recently idle: its caches are warm
        idle_.pop_back();
        next->woken = true;
        next->wake.notify_one();
    }
}

void WorkerPool::stop() {
    std::deque<std::function<void()>> dropped; // destroyed outside the lock: what they hold may post
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        dropped.swap(queue_);
        for (Idle* waiting : idle_) {
            waiting->woken = true;
            waiting->wake.notify_one();
        }
        idle_.clear();
    }
}

void WorkerPool::join() {
    for (std::thread& t : threads_) {
        if (t.joinable())
            t.join();
    }
    threads_.clear();
}

void WorkerPool::run() {
    Idle self;
    std::unique_lock lock(mutex_);
    for (;;) {
        while (!stopped_ && queue_.empty()) {
            self.woken = false;
            idle_.push_back(&self);
            self.wake.wait(lock, [&self] { return self.woken; });
        }
        if (stopped_)
            return;
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        work();
        work = nullptr; // what the work captured goes before the next piece waits
        lock.lock();
    }
}

} // namespace appserver
