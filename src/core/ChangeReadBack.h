#pragma once
// A change whose outcome is unknown (its answer lost, or given up at its time limit) may have
// been carried out at the service. Before the courier can repeat it, the screen reads again
// what the change alters and goes on from what the service holds: a change found there was
// made, and the screen shows it as its success; one not found failed as its request did; a
// read that fails too leaves the outcome unknown, and the screen says so in plain words.
//
// A screen keeps a Guard around its changes: from the send until the outcome is known
// (answered, or read again) a tap that would send another change is logged and does nothing.

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

struct returnPostman;
class QWidget;
class RequestScreen;
namespace platform {
class RequestManager;
struct NetError;
}  // namespace platform

namespace changes {

enum class Outcome {
    Made,     // the service holds the change
    NotMade,  // the service answered the read, without the change
    Unknown,  // no read answered (or it was refused): nobody here can tell
};

// What is read again (a GET), and how its successful reply shows the change made.
struct Check {
    QString url;
    std::function<bool(const QJsonValue& reply)> made;
    // Set where a refusal tells too (an order the service no longer gives the courier): judges
    // every reply itself, and `made` goes unused.
    std::function<Outcome(const QJsonValue& reply)> judge = nullptr;
};
// The signed-in courier's profile ("/profile"); `made` judges the courier record.
Check profile(std::function<bool(const returnPostman&)> made);
// The courier record in a profile reply (null when the reply holds none).
std::shared_ptr<returnPostman> postmanOf(const QJsonValue& reply);
// An errand order's detail ("/order/detailWithPostman"), judged by `judge`.
Check orderDetail(const QString& orderId, std::function<Outcome(const QJsonValue&)> judge);
// A batch's detail ("/order/batch/detail"); `made` judges a successful reply.
Check batchDetail(const QString& batchId, std::function<bool(const QJsonValue&)> made);
// A job's detail ("/business/detail"); `made` judges a successful reply.
Check jobDetail(const QString& jobId, std::function<bool(const QJsonValue&)> made);

// Reads `check.url` through `manager`; `done(outcome, reply)` runs once, with `context` still
// alive, the reply as read (null when none came). `logName` names the change in the log.
void readBack(platform::RequestManager* manager, const QString& logName, const Check& check,
              QObject* context, std::function<void(Outcome, const QJsonValue& reply)> done);

// Says in plain words, in an alert that stays until tapped, what the courier should know of a
// change whose outcome the app cannot know.
void tellUnknown(RequestScreen* screen, const QString& text);
void tellUnknown(QWidget* host, const QString& text);

// Where a change shows while it is out and how it ends: the progress overlay, the watchdog,
// the warning and the alerts. A screen that talks to the service is one (send's RequestScreen
// form); a view that sends a change of its own inside a screen that sends none is another.
// Nothing is called once `lifetime()` is gone.
class Surface {
  public:
    virtual ~Surface() = default;
    virtual QObject* lifetime() = 0;
    virtual QWidget* alertHost() = 0;
    virtual void showProgress() = 0;
    virtual void hideProgress() = 0;
    // The watchdog of a change: its zero says nothing and leaves the overlay, for the change's
    // own time limit ends it then.
    virtual void watchChange(int seconds) = 0;
    virtual void stopWatchdog() = 0;
    virtual void showWarning(const QString& text) = 0;
};

class Guard {
  public:
    explicit Guard(QString logName) : logName_(std::move(logName)) {}
    // Whether a change is unanswered; then a tap that would start one is logged here and
    // ignored by its caller.
    bool blocks() const;
    // Opens a change: false (and logged) while an earlier one is unanswered.
    bool begin();
    void end() { busy_ = false; }
    bool busy() const { return busy_; }

    // A change of this guard whose outcome stayed unknown (its read failed too) is read again
    // before the next change of the guard is sent: made or still unknown, it ends there (the
    // courier sees what the service holds, or the plain words again) and nothing is sent; not
    // made, the next change goes. `read(proceed)` reads it and calls `proceed` when it was not
    // made. Set and taken by send().
    using UnknownRead = std::function<void(std::function<void()> proceed)>;
    void setUnknown(UnknownRead read) { unknown_ = std::move(read); }
    UnknownRead takeUnknown() { return std::exchange(unknown_, {}); }

  private:
    QString logName_;
    bool busy_ = false;
    UnknownRead unknown_;
};

// One change of a screen, from its send to its end.
struct Send {
    QString logName;  // names the change in the log
    // Sends the change (a POST, an upload or a GET that changes) with these routines.
    std::function<void(std::function<void(const QJsonValue&)> success,
                       std::function<void(const platform::NetError&)> failure)>
        request;
    // The read that tells whether a change whose outcome is unknown was made; no url where
    // nothing can tell.
    Check check;
    // Said (tellUnknown) when nothing tells: no read, or the read failed too.
    QString unknownText;
    int watchdogSeconds = 30;  // the request watchdog; 0: none
    // Said (tellUnknown) when the read shows the change not made; unset, what its failure
    // would show.
    QString notMadeText;
    // What a known failure (the request refused by its status, say) shows; unset,
    // "数据请求失败".
    QString failureText;
    // Nothing can tell, and nothing needs to: the change alone alters nothing the courier
    // relies on (a stored file that no change names yet). Its unknown outcome ends as its
    // failure would ("请求超时，请检查网络", or failureText), and it may be sent again.
    bool endsAsFailure = false;
    // Shows a refusal's text; unset, the screen's warning view does.
    std::function<void(const QString& text)> sayRefusal;
    // A refusal's words when it brings no "msg" of its own; unset, "数据请求失败".
    QString refusedText;
    // Says what the courier should know when nothing tells (a code counted as sent, say);
    // unset, tellUnknown(unknownText).
    std::function<void()> sayUnknown;
};

// How a change ended.
struct Ended {
    Outcome outcome;
    // The change's own reply when it was answered (`answered`), else the read's (null when
    // none came).
    QJsonValue reply;
    bool answered = false;
};

// Every change goes through here. While it is unanswered `guard` holds (a second send is
// refused, and false returned), the progress overlay is up and the watchdog runs; at the
// watchdog's zero nothing is said, for the request's own time limit ends it then and its
// outcome is read. An answer ends it: a refusal shows its "msg" (or "数据请求失败"). A known
// failure shows "数据请求失败" (or `failureText`), and so does an unknown outcome of a change
// that `endsAsFailure` (its time-out "请求超时，请检查网络"). Any other unknown outcome is read
// again under the overlay (check): not made shows what its failure would ("请求超时，请检查网络"
// or "数据请求失败"); still unknown says `unknownText` (tellUnknown); made is the screen's to
// show. Then `done` runs, once, only while the screen is alive. An outcome still unknown is
// read again first at the next change of the same guard (Guard::setUnknown): a repeat is never
// sent blind.
bool send(RequestScreen* screen, Guard& guard, platform::RequestManager* readManager,
          const Send& change, std::function<void(const Ended&)> done);
// The same for a change shown on `surface`.
bool send(std::shared_ptr<Surface> surface, Guard& guard, platform::RequestManager* readManager,
          const Send& change, std::function<void(const Ended&)> done);

}  // namespace changes
