/*
 * allows() drops a key's expired times before counting them. add() appends a time and trims the
 * key to `limit` entries. Every 1024 adds, a sweep drops keys whose newest event has left the
 * window.
 */
#include "SlidingWindow.h"

namespace service {

bool SlidingWindow::allows(const std::string& key, time_point now) {
    auto it = events_.find(key);
    // An unseen key fits whenever the limit is positive, and with limit 0 nothing ever fits.
    if (it == events_.end()) return limit_ > 0;
    std::deque<time_point>& times = it->second;
    while (!times.empty() && now - times.front() >= window_) times.pop_front();
    if (times.empty()) {
        events_.erase(it);
        return limit_ > 0;
    }
    // For limit 3, window 60 s, times 0, 10 and 50 s, and now at 65 s, the time 0 is dropped, two
    // remain, and the event is allowed.
    return int(times.size()) < limit_;
}

void SlidingWindow::add(const std::string& key, time_point now) {
    std::deque<time_point>& times = events_[key];
    times.push_back(now);
    while (int(times.size()) > limit_) times.pop_front();
    // Keys seen once and never again would otherwise stay: sweep them now and then.
    if (++addsSinceSweep_ >= 1024) forgetOld(now);
}

void SlidingWindow::forgetOld(time_point now) {
    addsSinceSweep_ = 0;
    for (auto it = events_.begin(); it != events_.end();) {
        // Times are pushed in order, so back() is the newest; once it is outside the window, all
        // of them are.
        if (it->second.empty() || now - it->second.back() >= window_)
            it = events_.erase(it);
        else
            ++it;
    }
}

}  // namespace service
