// The worker thread's queue, idle wait and orderly stop.
#include "engine/runner/BackgroundWorker.h"

namespace engine {

BackgroundWorker::~BackgroundWorker() {
    stop();
}

void BackgroundWorker::post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    // A joinable thread_ means a worker was started and not yet joined. After stop() has joined
    // it, the next post lands here, and stopping_ must be cleared or the new thread would leave as
    // soon as its queue ran empty.
    if (!thread_.joinable()) {
        stopping_ = false;
        thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void BackgroundWorker::waitIdle() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: run() pops a task before executing it, and busy_ covers that
    // gap.
    idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

void BackgroundWorker::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wake_.notify_one();
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}

void BackgroundWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) {
            return; // stopping, and everything posted has run
        }
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        busy_ = true;
        lock.unlock();
        task();
        // Captured objects die here, still unlocked and before busy_ clears, so waitIdle()
        // outlasts them too.
        task = nullptr;
        lock.lock();
        busy_ = false;
        if (tasks_.empty()) {
            idle_.notify_all();
        }
    }
}

} // namespace engine
