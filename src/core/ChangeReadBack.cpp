/*
 * Sends each change of a screen and settles how it ends. An answered change ends as made or not
 * made from the reply's success. A known failure ends as not made with a warning. A failure whose
 * outcome is unknown either says the plain words at once (no check url) or is read again through
 * readBack while the overlay stays up. The caller's Guard is busy from begin() until finish ends
 * it, and it keeps the read of a change left unknown so that the next send under it runs that read
 * first. ScreenSurface lets the RequestScreen form share the Surface path.
 */
#include "core/ChangeReadBack.h"

#include <QPointer>

#include "core/Endpoints.h"
#include "core/RequestScreen.h"
#include "core/RequestWatchdog.h"
#include "core/Singletonbrko.h"
#include "core/records/GetPostmanDetailsModel.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/net/RequestManager.h"
#include "platform/ui/AlertController.h"

namespace changes {

// A reply that is not a JSON object gives null without being mapped; otherwise the mapped model's
// postman member is returned, which may itself be null.
std::shared_ptr<returnPostman> postmanOf(const QJsonValue& reply) {
    if (!reply.isObject()) return nullptr;
    return platform::Mapper::toRecord<GetPostmanDetailsModel>(reply).postman;
}

// The url takes Singletonbrko's Id when profile() is called, not when the read runs. The wrapped
// `made` only ever sees a non-null record, and a reply with none counts as not made.
Check profile(std::function<bool(const returnPostman&)> made) {
    return {api::profile(Singletonbrko::shareSingletonbrko().Id),
            [made = std::move(made)](const QJsonValue& reply) {
                const auto postman = postmanOf(reply);
                return postman && made(*postman);
            }};
}

// Only `judge` is set, so readBack hands it every reply, refusals included, and `made` stays empty
// and is never called.
Check orderDetail(const QString& orderId, std::function<Outcome(const QJsonValue&)> judge) {
    Check check;
    check.url = api::orderDetail(orderId);
    check.judge = std::move(judge);
    return check;
}

// With no judge, readBack calls `made` only for a reply that RequestScreen::isSuccess accepts; a
// refused reply gives Unknown.
Check batchDetail(const QString& batchId, std::function<bool(const QJsonValue&)> made) {
    return {api::batchDetail(batchId), std::move(made), {}};
}

Check jobDetail(const QString& jobId, std::function<bool(const QJsonValue&)> made) {
    return {api::businessDetail(jobId), std::move(made), {}};
}

// The outcome is chosen in this order: `judge` if it is set; otherwise a refused reply (an expired
// session, say) gives Unknown rather than NotMade; otherwise `made` decides between Made and
// NotMade.
void readBack(platform::RequestManager* manager, const QString& logName, const Check& check,
              QObject* context, std::function<void(Outcome, const QJsonValue& reply)> done) {
    platform::Log::line(QStringLiteral("%1: outcome unknown, reading again").arg(logName));
    // `context` is held by QPointer, so neither callback reaches `done` once it is destroyed,
    // though both still write their log lines.
    QPointer<QObject> alive(context);
    manager->GET(
        check.url,
        [alive, logName, made = check.made, judge = check.judge, done](const QJsonValue& reply) {
            // A refusal (an expired session, say) tells nothing of the change, unless the
            // check judges refusals too.
            const Outcome outcome = judge                              ? judge(reply)
                                    : !RequestScreen::isSuccess(reply) ? Outcome::Unknown
                                    : made(reply)                      ? Outcome::Made
                                                                       : Outcome::NotMade;
            // Unknown is logged as "refused", and that includes an Unknown returned by `judge`.
            platform::Log::line(QStringLiteral("%1 read back: %2")
                                    .arg(logName, outcome == Outcome::Made ? QStringLiteral("made")
                                                  : outcome == Outcome::NotMade
                                                      ? QStringLiteral("not made")
                                                      : QStringLiteral("refused")));
            if (alive) done(outcome, reply);
        },
        [alive, logName, done](const platform::NetError& error) {
            platform::Log::line(QStringLiteral("%1 read back failed: %2").arg(logName, error.text));
            if (alive) done(Outcome::Unknown, QJsonValue());
        });
}

namespace {

// A screen that talks to the service, as the surface of its changes.
class ScreenSurface : public Surface {
  public:
    // The screen is held by QPointer, so lifetime() returns null once the screen is gone, and that
    // is what the alive checks in send and rememberUnknown track.
    explicit ScreenSurface(RequestScreen* screen) : screen_(screen) {}
    QObject* lifetime() override { return screen_; }
    QWidget* alertHost() override { return screen_->view(); }
    void showProgress() override { screen_->showProgress(); }
    void hideProgress() override { screen_->hideProgress(); }
    void watchChange(int seconds) override { screen_->watchChange(seconds); }
    void stopWatchdog() override { screen_->stopWatchdog(); }
    void showWarning(const QString& text) override { screen_->showWarning(text); }

  private:
    QPointer<RequestScreen> screen_;
};

using SurfacePtr = std::shared_ptr<Surface>;

// Keeps in `guard` the read of a change whose outcome stayed unknown, for its next change:
// under the overlay, made ends as the change's read-back does (`done`), still unknown says
// `unknownText` again and stays kept, not made lets the next change go.
void rememberUnknown(const SurfacePtr& surface, Guard& guard, platform::RequestManager* readManager,
                     const QString& logName, const Check& check, const QString& unknownText,
                     std::function<void(const Ended&)> done) {
    // The stored read runs only later, from the next send under this guard; `alive` makes it do
    // nothing if the surface has gone by then.
    QPointer<QObject> alive(surface->lifetime());
    Guard* held = &guard;  // the surface's: alive while the surface is
    guard.setUnknown([surface, alive, held, readManager, logName, check, unknownText,
                      done](std::function<void()> proceed) {
        // begin() marks the guard busy for the read, so taps during it are refused. If begin()
        // fails, the function returns without reading or proceeding.
        if (!alive || !held->begin()) return;
        surface->showProgress();
        readBack(readManager, logName, check, alive,
                 [surface, held, readManager, logName, check, unknownText, done, proceed](
                     Outcome outcome, const QJsonValue& reply) {
                     // The guard is ended before the outcome is looked at, so the send that
                     // proceed() makes can begin() it again.
                     surface->hideProgress();
                     held->end();
                     if (outcome == Outcome::NotMade) return proceed();
                     // When the outcome is still unknown, the words are said again and the read is
                     // stored once more, so the following send reads it first as well.
                     if (outcome == Outcome::Unknown) {
                         tellUnknown(surface->alertHost(), unknownText);
                         rememberUnknown(surface, *held, readManager, logName, check, unknownText,
                                         done);
                     }
                     // `done` is the earlier change's callback, so a read that finds that change
                     // made or still unknown reports there with answered false. The new change is
                     // not sent, and its own done does not run.
                     done({outcome, reply, false});
                 });
    });
}

}  // namespace

bool send(RequestScreen* screen, Guard& guard, platform::RequestManager* readManager,
          const Send& change, std::function<void(const Ended&)> done) {
    return send(std::make_shared<ScreenSurface>(screen), guard, readManager, change,
                std::move(done));
}

bool send(SurfacePtr surface, Guard& guard, platform::RequestManager* readManager,
          const Send& change, std::function<void(const Ended&)> done) {
    // The send is refused before anything is shown or taken, so a stored unknown read stays in
    // place while a change is out.
    if (guard.blocks()) return false;
    QPointer<QObject> alive(surface->lifetime());
    Guard* held = &guard;  // the surface's: alive while the surface is
    // takeUnknown empties the guard's slot, so the retried send below no longer finds a read and
    // goes straight to begin().
    if (Guard::UnknownRead unknown = guard.takeUnknown()) {
        // The last change's outcome is still unknown: the service tells first.
        unknown([surface, alive, held, readManager, change, done] {
            // proceed resends this same change with the same `done`, and only if the surface is
            // still alive when the read says not made.
            if (alive) send(surface, *held, readManager, change, done);
        });
        // Returns true even when the read finds the earlier change made or still unknown and this
        // change is never sent.
        return true;
    }
    if (!guard.begin()) return false;
    surface->showProgress();
    if (change.watchdogSeconds > 0) surface->watchChange(change.watchdogSeconds);
    // Every ending goes through finish, which frees the guard and calls `done`. Both steps are
    // skipped once the surface is gone.
    auto finish = [alive, held, done](const Ended& ended) {
        if (!alive) return;
        held->end();
        done(ended);
    };
    // The fields are copied out because `change` is taken by reference and may be gone before the
    // answer comes.
    const QString logName = change.logName;
    const Check check = change.check;
    const QString unknownText = change.unknownText;
    const auto sayRefusal = change.sayRefusal;
    const QString notMadeText = change.notMadeText;
    const auto sayUnknown = change.sayUnknown;
    const QString refusedText = change.refusedText.isEmpty()
                                    ? QString::fromUtf8(RequestScreen::kRequestFailed)
                                    : change.refusedText;
    change.request(
        [surface, alive, finish, sayRefusal, refusedText](const QJsonValue& reply) {
            if (!alive) return;
            surface->stopWatchdog();
            surface->hideProgress();
            // An answered change is judged by its reply alone. Success is Made; anything else is
            // NotMade, and the failure text (the reply's message, or refusedText) is shown through
            // sayRefusal or the warning view.
            const bool made = RequestScreen::isSuccess(reply);
            if (!made) {
                const QString text = RequestScreen::failureText(reply, refusedText);
                if (sayRefusal)
                    sayRefusal(text);
                else
                    surface->showWarning(text);
            }
            finish({made ? Outcome::Made : Outcome::NotMade, reply, true});
        },
        [surface, alive, held, done, finish, readManager, logName, check, unknownText, notMadeText,
         sayUnknown, failureText = change.failureText,
         endsAsFailure = change.endsAsFailure](const platform::NetError& error) {
            // This is logged before the alive check, so a failure that arrives after the screen
            // has closed is still recorded.
            platform::Log::line(QStringLiteral("%1 failed: %2").arg(logName, error.text));
            if (!alive) return;
            surface->stopWatchdog();
            // endsAsFailure takes effect only when there is no check url; with a url, the unknown
            // outcome is read back anyway. A timeout shows the timeout text even when failureText
            // is set.
            if (!error.outcomeUnknown() || (endsAsFailure && check.url.isEmpty())) {
                surface->hideProgress();
                surface->showWarning(
                    error.timedOut          ? QString::fromUtf8(RequestWatchdog::kTimeOutText)
                    : failureText.isEmpty() ? QString::fromUtf8(RequestScreen::kRequestFailed)
                                            : failureText);
                return finish({Outcome::NotMade, QJsonValue(), false});
            }
            // When no read can tell, the words are said at once and the outcome ends Unknown.
            // Nothing is stored in the guard, so the next send goes without a read.
            if (check.url.isEmpty()) {
                platform::Log::line(
                    QStringLiteral("%1: outcome unknown, nothing can tell").arg(logName));
                surface->hideProgress();
                if (sayUnknown)
                    sayUnknown();
                else
                    tellUnknown(surface->alertHost(), unknownText);
                return finish({Outcome::Unknown, QJsonValue(), false});
            }
            // The overlay stays until the service has said what it holds.
            const bool timedOut = error.timedOut;
            // readBack calls back only while `alive`, so this callback needs no check of its own.
            readBack(
                readManager, logName, check, alive,
                [surface, held, done, readManager, logName, check, finish, timedOut, unknownText,
                 notMadeText, sayUnknown](Outcome outcome, const QJsonValue& reply) {
                    surface->hideProgress();
                    // Not made shows notMadeText in an alert when it is set; otherwise it shows
                    // the warning the first failure would have shown. Made says nothing here and
                    // is left for `done` to show.
                    if (outcome == Outcome::NotMade && !notMadeText.isEmpty())
                        tellUnknown(surface->alertHost(), notMadeText);
                    else if (outcome == Outcome::NotMade)
                        surface->showWarning(
                            QString::fromUtf8(timedOut ? RequestWatchdog::kTimeOutText
                                                       : RequestScreen::kRequestFailed));
                    else if (outcome == Outcome::Unknown && sayUnknown)
                        sayUnknown();
                    else if (outcome == Outcome::Unknown)
                        tellUnknown(surface->alertHost(), unknownText);
                    // The read is stored before finish ends the guard, so it is already waiting
                    // when the next send comes.
                    if (outcome == Outcome::Unknown)
                        rememberUnknown(surface, *held, readManager, logName, check, unknownText,
                                        done);
                    finish({outcome, reply, false});
                });
        });
    return true;
}

void tellUnknown(RequestScreen* screen, const QString& text) { tellUnknown(screen->view(), text); }

void tellUnknown(QWidget* host, const QString& text) {
    auto* alert = new platform::ui::AlertController(QStringLiteral("温馨提示您："), text);
    alert->addAction(QStringLiteral("确定"), platform::ui::AlertController::ActionStyle::Default);
    // The alert is deleted here only when present() fails.
    if (!alert->present(host)) delete alert;
}

bool Guard::blocks() const {
    if (busy_)
        platform::Log::line(
            QStringLiteral("%1: the last change is still unanswered").arg(logName_));
    return busy_;
}

bool Guard::begin() {
    if (blocks()) return false;
    busy_ = true;
    return true;
}

}  // namespace changes
