#pragma once
// Whether a courier is signed in on this device, and what belongs to his sign-in.
//
// Offers, job statuses and announcements reach only a signed-in courier: the push intake
// and the announcer ask isSignedIn(). A courier is signed in from a sign-in the service
// answered as succeeded (by SMS code or with the saved session) until his session ends
// (platform::Session: the sign-out, another courier's sign-in, or the service calling the
// saved session expired). An app that starts on the home screen of a sign-in the device
// kept counts its courier as signed in until the service says otherwise.
//
// What belongs to one sign-in ends with its session: the unfinished-order list opened at
// the sign-in (once per sign-in, not once per process), and the push binding (PushBinding),
// which every sign-in starts.

#include <QObject>
#include <QString>

class CourierSession : public QObject {
    Q_OBJECT
  public:
    static CourierSession& shared();

    bool isSignedIn() const { return signedIn_; }

    // The app starts on the home screen of the sign-in the device kept (the saved session).
    void resumeSaved();
    // A sign-in of `courierId` that the service answered as succeeded: the push binding is
    // handed over. Another courier than the session's starts his own sign-in's state.
    void signedIn(const QString& courierId);
    // The service called the saved session expired: the session ends. When the device holds
    // a courier's traces (CourierTraces), the push registration is renewed now, so what the
    // service still sends to his binding reaches no one until he signs in again.
    void expired();

    // The unfinished-order list was opened at this sign-in.
    bool unfinishedListOpened() const { return unfinishedListOpened_; }
    void setUnfinishedListOpened() { unfinishedListOpened_ = true; }

    void resetForTests();

  private:
    CourierSession();
    void ended();

    bool signedIn_ = false;
    QString courier_;
    bool unfinishedListOpened_ = false;
};
