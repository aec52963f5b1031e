#pragma once
// The request watchdog of a screen: a one-second countdown started before a guarded
// request. At zero it runs the screen's time-out step (hide the progress overlay, show
// "请求超时，请检查网络"). The request's success and failure routines stop it, so that it
// speaks only for a request still unanswered (RequestScreen::requestFailed).
// Starting it while it runs stops the running countdown first.

#include <QObject>
#include <functional>

#include "platform/clock/Clock.h"

class RequestWatchdog : public QObject {
    Q_OBJECT
  public:
    static inline const char* kTimeOutText = "请求超时，请检查网络";

    RequestWatchdog(QObject* parent, std::function<void()> atZero);

    void countDownTime(int seconds);  // start from N
    void countDown1();                // one tick
    void stop();                      // invalidate the timer
    bool isRunning() const { return countDownTimer1.isActive(); }

    qint64 secondsCountDown1 = 0;
    platform::Timer countDownTimer1;

  signals:
    // Started, stopped, or run out.
    void runningChanged();

  private:
    std::function<void()> atZero_;
};
