/*
 * Gives every screen that talks to the server one watchdog, one warning view and shared reply
 * reading: the watchdog's zero warns unless a change is watched, a failure or the session's end
 * stops it, and static helpers judge envelopes.
 */
#include "core/RequestScreen.h"

#include <QJsonObject>

#include "core/records/ShiYan.h"
#include "platform/net/Mapper.h"
#include "platform/net/Session.h"

#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Toast.h"
#include "platform/ui/WarningView.h"

RequestScreen::RequestScreen(QObject* parent)
    : platform::ui::ViewController(parent), watchdog_(this, [this] {
          // Under watchChange the zero stays silent and leaves the overlay, since the change's own
          // time limit decides what is shown.
          if (watchingChange()) return;
          hideProgress();
          showWarning(QString::fromUtf8(RequestWatchdog::kTimeOutText));
      }) {
    // Relays each start, stop and run-out, so hasPendingOutcome is read again.
    connect(&watchdog_, &RequestWatchdog::runningChanged, this,
            &platform::ui::ViewController::pendingOutcomeChanged);
    // What the screen waited for belonged to the session that ended: its replies are dropped,
    // so its overlay and its watchdog end now, without a warning.
    connect(&platform::Session::shared(), &platform::Session::ended, this, [this] {
        watchdog_.stop();
        // The overlay lives on the view, so nothing is hidden before the view exists.
        if (isViewLoaded()) hideProgress();
    });
}

namespace {
const char* const kWatchingChange = "watchingChange";
}  // namespace

bool RequestScreen::watchingChange() const { return property(kWatchingChange).toBool(); }

void RequestScreen::countDownTime(int seconds) {
    // Cleared before starting, so a plain countdown after a watched change warns at zero again.
    setProperty(kWatchingChange, false);
    watchdog_.countDownTime(seconds);
}
void RequestScreen::watchChange(int seconds) {
    watchdog_.countDownTime(seconds);
    setProperty(kWatchingChange, true);
}
void RequestScreen::countDown1() { watchdog_.countDown1(); }
void RequestScreen::stopWatchdog() { watchdog_.stop(); }

void RequestScreen::requestFailed(const platform::NetError& error) {
    hideProgress();
    // Read before stopping: a time-out warns only while the watchdog still ran, so a zero that
    // already warned is not repeated and an unguarded request shows nothing.
    const bool watching = watchdog_.isRunning();
    watchdog_.stop();
    if (error.timedOut && watching) showWarning(QString::fromUtf8(RequestWatchdog::kTimeOutText));
}

void RequestScreen::setWarningView(int topFromCentre, bool tall) {
    // Built once; later calls, including showWarning's, keep the first view and its placement.
    if (warningView_) return;
    warningView_ = platform::ui::WarningView::install(view(), topFromCentre, tall ? 40 : 30,
                                                      tall ? QSize(200, 40) : QSize(150, 30));
}

namespace {
QString shownText(const QString& text) {
    // A text of only blanks, such as "  ", also shows kRequestFailed.
    return text.trimmed().isEmpty() ? QString::fromUtf8(RequestScreen::kRequestFailed) : text;
}
}  // namespace

void RequestScreen::showWarning(const QString& text) {
    if (!warningView_) setWarningView();
    warningView_->showMessage(shownText(text));
}

void RequestScreen::toast(const QString& title, int ms) {
    platform::ui::Toast::show(view(), shownText(title), ms);
}

void RequestScreen::showProgress() { platform::ui::ProgressHUD::show(view(), true); }
void RequestScreen::hideProgress() { platform::ui::ProgressHUD::hide(view(), true); }

bool RequestScreen::isSuccess(const QJsonValue& reply) {
    // Only an envelope that says so is a success: a reply that is no object, or an object
    // without a "state" (or with one that is no number), is a failure, never a "state" 0.
    if (!reply.isObject()) return false;
    const QJsonValue state = reply.toObject().value(QLatin1String("state"));
    if (state.isDouble()) return state.toDouble() == 0;
    if (state.isString()) {
        bool ok = false;
        // A textual state must be a whole integer after trimming: " 0 " succeeds, "0.0" fails.
        const qlonglong value = state.toString().trimmed().toLongLong(&ok);
        return ok && value == 0;
    }
    return false;
}

bool RequestScreen::hasEnvelope(const QJsonValue& reply) {
    // Only the key's presence counts, so {"state": null} is still an envelope.
    return reply.isObject() && reply.toObject().contains(QLatin1String("state"));
}

QString RequestScreen::messageOf(const QJsonValue& reply) {
    return platform::Mapper::toRecord<ShiYan>(reply).msg;
}

QString RequestScreen::failureText(const QJsonValue& reply, const QString& fallback) {
    const QString msg = messageOf(reply);
    // A missing or blank msg falls back, so `fallback` is shown.
    return msg.trimmed().isEmpty() ? fallback : msg;
}

platform::RequestManager* RequestScreen::lazyManager(platform::RequestManager*& slot) {
    // Owned by this screen and kept in the caller's slot, so each slot makes one manager.
    if (!slot) slot = platform::RequestManager::jsonManager(this);
    return slot;
}
