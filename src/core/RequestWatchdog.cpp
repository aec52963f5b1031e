/*
 * Counts down a second per tick and, on reaching exactly zero, stops the timer and runs the
 * screen's time-out step once, signalling every start, stop and run-out.
 */
#include "core/RequestWatchdog.h"

RequestWatchdog::RequestWatchdog(QObject* parent, std::function<void()> atZero)
    : QObject(parent), countDownTimer1(this), atZero_(std::move(atZero)) {}

void RequestWatchdog::countDownTime(int seconds) {
    countDownTimer1.stop();
    secondsCountDown1 = seconds;
    countDownTimer1.start(1000, true, [this] { countDown1(); });
    emit runningChanged();
}

void RequestWatchdog::countDown1() {
    secondsCountDown1 -= 1;
    // Only exact zero fires: started from 0, the first tick gives -1 and the count keeps falling
    // without firing.
    if (secondsCountDown1 != 0) return;
    countDownTimer1.stop();
    if (atZero_) atZero_();
    emit runningChanged();
}

void RequestWatchdog::stop() {
    const bool wasRunning = countDownTimer1.isActive();
    countDownTimer1.stop();
    if (wasRunning) emit runningChanged();
}
