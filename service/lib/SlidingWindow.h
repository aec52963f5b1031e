#pragma once
// A limit of events per key over a sliding window: at most `limit` events of one key within
// any `window`. Keeps at most `limit` times per key and forgets keys whose events are all
// older than the window, so its size is bounded by the keys active within one window. Not
// thread-safe: its owner's lock guards it.
#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <string>

namespace service {

class SlidingWindow {
  public:
    using time_point = std::chrono::steady_clock::time_point;

    SlidingWindow(int limit, std::chrono::milliseconds window) : limit_(limit), window_(window) {}

    int limit() const { return limit_; }
    std::chrono::milliseconds window() const { return window_; }

    // Whether one more event of the key fits at `now`.
    bool allows(const std::string& key, time_point now);
    // Counts an event of the key at `now` (the caller checked allows()).
    void add(const std::string& key, time_point now);
    void clear() { events_.clear(); }

  private:
    void forgetOld(time_point now);

    int limit_;
    std::chrono::milliseconds window_;
    std::map<std::string, std::deque<time_point>> events_;
    std::size_t addsSinceSweep_ = 0;
};

}  // namespace service
