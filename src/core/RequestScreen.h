#pragma once
// A screen that talks to the server: it owns the request conventions every such screen
// repeats — request managers made on first use, the warning view, the request watchdog
// (`countDownTime`, `countDown1`) whose time-out hides the progress overlay and shows
// "请求超时，请检查网络", the progress overlay, toasts and the session-cookie copy. Every
// failure routine ends its request's overlay and watchdog at once (requestFailed), and so does
// the end of the session (platform::Session), whose replies are dropped.

#include <QJsonValue>

#include "core/RequestWatchdog.h"
#include "platform/net/RequestManager.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {
class WarningView;
}

class RequestScreen : public platform::ui::ViewController {
    Q_OBJECT
  public:
    explicit RequestScreen(QObject* parent = nullptr);

    // The watchdog: start from N seconds; one tick; stop.
    void countDownTime(int seconds);
    void countDown1();
    void stopWatchdog();
    // The watchdog of a change: its zero says nothing and leaves the overlay, for the change's
    // own time limit ends it then and what the service holds is read (changes::send).
    void watchChange(int seconds);
    bool watchingChange() const;
    // The failure routine's part for a request this screen guarded: its progress overlay goes
    // at once and the watchdog stops, so that the time-out text is shown only for a request
    // that really ran out of time (here, when the watchdog had not shown it yet).
    void requestFailed(const platform::NetError& error);
    RequestWatchdog& watchdog() { return watchdog_; }
    // While the watchdog runs, its time-out is still to come.
    bool hasPendingOutcome() const override { return watchdog_.isRunning(); }

    // Neither shows an empty text: a failure that brings no words shows kRequestFailed.
    platform::ui::WarningView* warningView() const { return warningView_; }
    void showWarning(const QString& text);  // fades the text into the warning view
    void toast(const QString& title, int ms = 1000);
    void showProgress();
    void hideProgress();

    // Reads the reply envelope; true only for an object whose "state" is 0.
    static bool isSuccess(const QJsonValue& reply);
    static QString messageOf(const QJsonValue& reply);
    // What a failed reply shows: its own "msg", or `fallback` when it brings none.
    static QString failureText(const QJsonValue& reply, const QString& fallback);
    static constexpr const char* kRequestFailed = "数据请求失败";
    // Whether the reply is an envelope at all: an object with a "state".
    static bool hasEnvelope(const QJsonValue& reply);

  protected:
    // Builds the warning view; call from viewDidLoad. `topFromCentre`: -50 on most screens
    // (150 on the home screen); `tall`: 40 points high with a 200 x 40 label.
    void setWarningView(int topFromCentre = -50, bool tall = false);
    // A request manager created on first use and kept in `slot`.
    platform::RequestManager* lazyManager(platform::RequestManager*& slot);

  private:
    RequestWatchdog watchdog_;
    platform::ui::WarningView* warningView_ = nullptr;
};
