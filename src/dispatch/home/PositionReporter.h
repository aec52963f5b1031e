#pragma once
// The position reports of one home screen: each report posts the courier's latest
// position to "/postman/position"; a reply with "state" 0 starts a 20-second pause (a
// one-second repeating timer on the shared clock) after which the next report goes out,
// built from the position current then. Any other reply, or a failed request, ends the
// chain for good. There is no progress overlay, watchdog or cookie save around it.
//
// One chain runs in the process: a home screen that starts its reports ends the chain of
// any other (the home screen beneath a newer one reports nothing), and a reply that comes
// for a chain ended meanwhile is dropped. Like a run-loop timer that holds its target, a
// running chain outlives its home screen until a newer one starts: release() hands the
// reporter over to itself, and it goes once the chain has ended. The chain ends with the
// session it was started in (platform::Session).

#include <QObject>
#include <memory>

#include "platform/clock/Clock.h"

struct LocationModel;
class QJsonValue;

namespace platform {
class RequestManager;
struct NetError;
}  // namespace platform

class PositionReporter : public QObject {
    Q_OBJECT
  public:
    static constexpr int kPauseSeconds = 20;
    enum class Phase { NotStarted, Sending, Pausing, Ended };

    PositionReporter();
    ~PositionReporter() override;

    // The owning screen is going: delete now unless a report or a pause is pending.
    void release();

    void setLocation();       // sends one report
    void setLocationModel();  // builds the body from the current position
    void countDownYUYIN1();   // one tick of the pause

    Phase phase() const { return phase_; }
    int reportsSent() const { return sent_; }
    const LocationModel* locationModel() const { return locationModel_.get(); }

    qint64 secondsCountDownYUYIN1 = 0;
    platform::Timer countDownTimerYUYIN1;

  private:
    void replied(const QJsonValue& reply);
    void failed(const platform::NetError& error);

    platform::RequestManager* manager();
    void endChain();

    platform::RequestManager* manager_ = nullptr;
    bool released_ = false;
    std::shared_ptr<LocationModel> locationModel_;
    Phase phase_ = Phase::NotStarted;
    int sent_ = 0;
};
