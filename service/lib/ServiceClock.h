#pragma once
// The clock of the service's time limits (an SMS code's lifetime, the sign-in limits, the
// password check's lockout): the steady clock plus an offset that only moves forward. A test
// or a drive script moves it (LocalService::advanceClock, POST /admin/clock) to pass a
// limit's window without waiting for it. Thread-safe.
#include <atomic>
#include <chrono>

namespace service {

class ServiceClock {
  public:
    using time_point = std::chrono::steady_clock::time_point;

    time_point now() const {
        return std::chrono::steady_clock::now() + std::chrono::milliseconds(offsetMs_.load());
    }
    // Moves the clock forward; a negative step is ignored.
    void advance(std::chrono::milliseconds step) {
        if (step.count() > 0) offsetMs_ += step.count();
    }
    std::chrono::milliseconds offset() const { return std::chrono::milliseconds(offsetMs_.load()); }

  private:
    std::atomic<long long> offsetMs_{0};
};

}  // namespace service
