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

struct returnPostman;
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
};
// The signed-in courier's profile ("/profile"); `made` judges the courier record.
Check profile(std::function<bool(const returnPostman&)> made);
// The courier record in a profile reply (null when the reply holds none).
std::shared_ptr<returnPostman> postmanOf(const QJsonValue& reply);

// Reads `check.url` through `manager`; `done(outcome, reply)` runs once, with `context` still
// alive, the reply as read (null when none came). `logName` names the change in the log.
void readBack(platform::RequestManager* manager, const QString& logName, const Check& check,
              QObject* context, std::function<void(Outcome, const QJsonValue& reply)> done);

// The failure routine's end for `screen`'s change that failed with `error` (after
// RequestScreen::requestFailed). A known failure runs `done(NotMade, null)` at once. An unknown
// outcome is read again under the progress overlay; then a change not made shows what a
// failure shows (a time-out its own text, already shown; a lost answer "数据请求失败"), an
// outcome still unknown shows `unknownText` (tellUnknown), and `done` runs: for Made the
// screen shows the change's success. Nothing runs once the screen is gone.
void settle(RequestScreen* screen, platform::RequestManager* manager,
            const platform::NetError& error, const QString& logName, const Check& check,
            const QString& unknownText, std::function<void(Outcome, const QJsonValue& reply)> done);

// Says in plain words, in an alert that stays until tapped, what the courier should know of a
// change whose outcome the app cannot know.
void tellUnknown(RequestScreen* screen, const QString& text);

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

  private:
    QString logName_;
    bool busy_ = false;
};

}  // namespace changes
