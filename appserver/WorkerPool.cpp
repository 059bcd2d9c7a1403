#include "appserver/WorkerPool.h"

#include <chrono>
#include <thread>

namespace appserver {

namespace {

// One step of a wait that spins: lets the other thread of the core run meanwhile.
void relax() {
#if defined(__x86_64__) || defined(__i386__)
    for (int i = 0; i < 16; ++i)
        __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

} // namespace

bool WorkerPool::spinningPays() {
    static const bool pays = std::thread::hardware_concurrency() >= 4;
    return pays;
}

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
    queued_.store(queue_.size(), std::memory_order_relaxed);
    if (spinning_ && queue_.size() == 1)
        return; // the spinning worker takes it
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
        queued_.store(0, std::memory_order_relaxed);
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

void WorkerPool::spinForWork(std::unique_lock<std::mutex>& lock) {
    spinning_ = true;
    lock.unlock();
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kSpinMicroseconds);
    while (queued_.load(std::memory_order_relaxed) == 0 && std::chrono::steady_clock::now() < until)
        relax();
    lock.lock();
    // post() did not wake anyone for the piece it left to this worker: it is taken below, under the
    // lock, or it is still in the queue when this worker goes to sleep (and then it does not sleep)
    spinning_ = false;
}

void WorkerPool::run() {
    Idle self;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!stopped_ && queue_.empty() && !spinning_ && spinningPays())
            spinForWork(lock);
        while (!stopped_ && queue_.empty()) {
            self.woken = false;
            idle_.push_back(&self);
            self.wake.wait(lock, [&self] { return self.woken; });
        }
        if (stopped_)
            return;
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        queued_.store(queue_.size(), std::memory_order_relaxed);
        lock.unlock();
        work();
        work = nullptr; // what the work captured goes before the next piece waits
        lock.lock();
    }
}

} // namespace appserver
