/*
 * Runs a routine on a std::thread and records, in an Exit block shared with that thread, when the
 * routine has returned, so joinBy can wait for that on a condition variable until a deadline and
 * then join or detach. Only the destructor joins with no bound.
 */
#include "platform/app/EndingThread.h"

#include <condition_variable>
#include <mutex>

namespace platform {

struct EndingThread::Exit {
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
};

EndingThread::EndingThread(std::function<void()> routine) : exit_(std::make_shared<Exit>()) {
    // The lambda keeps its own copy of exit_, so a detached thread still signals into live state
    // after its owner has gone.
    thread_ = std::thread([exit = exit_, routine = std::move(routine)] {
        routine();
        {
            std::lock_guard lock(exit->mutex);
            exit->done = true;
        }
        exit->returned.notify_all();
    });
}

EndingThread::~EndingThread() {
    if (thread_.joinable()) thread_.join();
}

EndingThread::EndingThread(EndingThread&& other) noexcept
    : exit_(std::move(other.exit_)),
      thread_(std::move(other.thread_)),
      left_(std::exchange(other.left_, false)) {}

EndingThread& EndingThread::operator=(EndingThread&& other) noexcept {
    if (this != &other) {
        // No wait: joined when its routine has returned, else left.
        joinBy(std::chrono::steady_clock::now());
        exit_ = std::move(other.exit_);
        thread_ = std::move(other.thread_);
        left_ = std::exchange(other.left_, false);
    }
    return *this;
}

bool EndingThread::joinBy(std::chrono::steady_clock::time_point deadline) {
    if (!thread_.joinable()) return !left_;
    bool done = false;
    {
        std::unique_lock lock(exit_->mutex);
        // The predicate also catches a routine that returned before this wait began, which no
        // later notify would report.
        done = exit_->returned.wait_until(lock, deadline, [this] { return exit_->done; });
    }
    if (done) {
        thread_.join();  // its routine has returned: at once
    } else {
        thread_.detach();
        left_ = true;
    }
    return done;
}

}  // namespace platform
