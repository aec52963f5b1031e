#pragma once
// The signed-in courier's push binding: handing the device's push registration id to the
// service ("/postman/pushid") is his session's duty, not a screen's.
//
// After every sign-in (by SMS code or with the saved session; CourierSession::signedIn) and
// every new registration id during the session (PushNotification::DidRegister, after a
// renewal), the id goes to the service. While the service has not answered it (no reply,
// the answer lost, a time-out, an HTTP error) it is sent again on the app's clock, 2 s after
// the first failure and twice as long after each further one, at most a minute apart, until
// the service answers or the session ends (platform::Session), whichever screen is shown.
// An answer, held or refused, ends the sending: once the service holds the id nothing is
// left to wake the app. Before the push client has registered there is nothing to send; the
// registration starts it. The id itself never reaches the log.

#include <QObject>
#include <QString>

#include "platform/clock/Clock.h"

namespace platform {
class RequestManager;
struct NetError;
}  // namespace platform
class QJsonValue;

class PushBinding : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 kFirstRetryMs = 2 * 1000;
    static constexpr qint64 kLongestRetryMs = 60 * 1000;

    static PushBinding& shared();

    // A courier signed in: the id goes now, or once the push client has registered.
    void start();
    // The session ended: nothing more is sent, and a reply still to come changes nothing.
    void stop();

    // The binding is the session's duty now (a courier signed in, the session not ended).
    bool isActive() const { return active_; }
    // The service answered the id now in use as held, in this session.
    bool isHeld() const;
    // The id is on its way to the service.
    bool isSending() const { return inFlight_; }
    // A retry is waiting on the clock.
    bool isWaitingToRetry() const { return retry_.isActive(); }

    // Forgets everything (tests).
    void resetForTests();

  private:
    PushBinding();
    void registered();
    void send();
    void replied(const QJsonValue& reply, const QString& sent);
    void failed(const platform::NetError& error, const QString& sent);
    platform::RequestManager* manager();

    platform::Timer retry_;
    platform::RequestManager* manager_ = nullptr;
    bool active_ = false;
    bool inFlight_ = false;
    QString held_;      // the id the service answered as held in this session
    QString answered_;  // the id the service answered, held or refused, in this session
    qint64 nextDelayMs_ = kFirstRetryMs;
    quint64 round_ = 0;  // moves on at every stop: replies of an earlier round change nothing
};
