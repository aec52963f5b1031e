#pragma once
// A thread of ours that the application's end waits for within a bound. It notes when its
// routine has returned, so the end can wait for that at most a given time, then join it (at
// once), or else leave it to end on its own: a thread that stays busy past its bound never
// holds the process's end.
//
// The routine must keep alive whatever it uses (a shared pointer), since a thread left to end
// on its own may outlive its owner.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace platform {

class EndingThread {
  public:
    EndingThread() = default;
    explicit EndingThread(std::function<void()> routine);
    EndingThread(EndingThread&& other) noexcept;
    // The thread in place, if any, is joined when its routine has already returned, else left
    // to end on its own (never waited for: replacing a thread costs no time).
    EndingThread& operator=(EndingThread&& other) noexcept;
    ~EndingThread();  // joins a thread not yet joined or left

    bool joinable() const { return thread_.joinable(); }
    // Waits until the routine has returned, at most until `deadline`: then joins the thread
    // and returns true; else leaves it to end on its own and returns false. A thread already
    // left returns false at once (it was never joined); one already joined, or none, true.
    bool joinBy(std::chrono::steady_clock::time_point deadline);
    bool joinWithin(int ms) {
        return joinBy(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
    }

  private:
    struct Exit;
    std::shared_ptr<Exit> exit_;
    std::thread thread_;
    bool left_ = false;  // detached before its routine had returned
};

}  // namespace platform
