/*
 * Counts an offer down on a platform timer: each start stops any earlier run and resets the count,
 * and each tick lowers the count and reports it to onTick.
 */
#include "dispatch/offers/OfferCountdown.h"

namespace offers {

OfferCountdown::OfferCountdown(QObject* parent)
    : QObject(parent), countDownTimerYUYIN_(new platform::Timer(this)) {}

void OfferCountdown::start() {
    countDownTimerYUYIN_->stop();
    secondsCountDownYUYIN_ = kStartSeconds;
    countDownTimerYUYIN_->start(kTickMs, true, [this] {
        --secondsCountDownYUYIN_;
        if (onTick) onTick(secondsCountDownYUYIN_);
    });
}

void OfferCountdown::stop() { countDownTimerYUYIN_->stop(); }

}  // namespace offers
