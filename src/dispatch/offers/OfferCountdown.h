#pragma once
// The offer countdown: from 6, one tick a second on the app's clock; each tick lowers the
// count by one and hands the new count to `onTick` (5, 4, 3, 2, 1, then 0, at which the
// owner lets the offer lapse and stops it). Only one runs at a time: starting it again
// stops the running one first.

#include <QObject>
#include <functional>

#include "platform/clock/Clock.h"

namespace offers {

class OfferCountdown : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 kStartSeconds = 6;
    static constexpr qint64 kTickMs = 1000;

    explicit OfferCountdown(QObject* parent = nullptr);

    void start();
    void stop();
    bool isRunning() const { return countDownTimerYUYIN_->isActive(); }
    qint64 secondsCountDownYUYIN() const { return secondsCountDownYUYIN_; }

    std::function<void(qint64 secondsLeft)> onTick;

  private:
    platform::Timer* countDownTimerYUYIN_;
    qint64 secondsCountDownYUYIN_ = 0;
};

}  // namespace offers
