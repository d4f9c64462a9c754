#include "connection_threads.h"

namespace tool {

void ConnectionThreads::enqueue(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    if (jobs_.size() > waiting_) threads_.emplace_back([this] { Work(); });
    wake_.notify_one();
}

void ConnectionThreads::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        shutdown_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

// Waits for a connection, serves it, and waits again; once shut down, ends
// when no connection is left to serve.
void ConnectionThreads::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++waiting_;
        wake_.wait(lock, [this] { return !jobs_.empty() || shutdown_; });
        --waiting_;
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

}  // namespace tool
