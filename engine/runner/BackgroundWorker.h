// The one background thread: runs tasks in the order they were posted (PNG encoding and
// writing of saved pictures). Its destruction finishes what was posted and joins it, so
// no file is left half done at shutdown.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class BackgroundWorker {
public:
    BackgroundWorker() = default;
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // The thread starts with the first task.
    void post(std::function<void()> task);
    // Returns once every task posted so far has run.
    void waitIdle();
    // Finishes the posted tasks and joins the thread; later posts start it again.
    void stop();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> tasks_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace engine
