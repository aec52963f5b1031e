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

bool EndingThread::joinBy(std::chrono::steady_clock::time_point deadline) {
    if (!thread_.joinable()) return true;
    bool done = false;
    {
        std::unique_lock lock(exit_->mutex);
        done = exit_->returned.wait_until(lock, deadline, [this] { return exit_->done; });
    }
    if (done)
        thread_.join();  // its routine has returned: at once
    else
        thread_.detach();
    return done;
}

}  // namespace platform
