/*
 * Runs queued jobs on threads that are started on demand and then reused. enqueue and Work share
 * the queue and the idle count under one mutex; shutdown sets the stop flag, and the threads empty
 * the queue before they end.
 */
#include "server/rpc/connection_threads.h"

#include <algorithm>

namespace retorno_server::rpc {

ConnectionThreads::ConnectionThreads(std::size_t most) : most_(std::max<std::size_t>(most, 1)) {}

ConnectionThreads::~ConnectionThreads() {
    shutdown();
}

void ConnectionThreads::enqueue(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(fn));
    if (idle_ > 0) ready_.notify_one();
    // A notified thread still counts as idle until it wakes, so the count is compared with the
    // queue: one idle thread and two jobs start another thread.
    if (idle_ < jobs_.size() && threads_.size() < most_) threads_.emplace_back([this] { Work(); });
}

void ConnectionThreads::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

void ConnectionThreads::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        ready_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
        --idle_;
        if (jobs_.empty()) return;  // stopping, nothing left
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

}  // namespace retorno_server::rpc
