#pragma once
// The session the app's requests belong to: a number that moves on when the signed-in
// courier's session ends on this device (the sign-out, or the sign-in of another courier).
//
// A request remembers the session it was sent in (RequestManager), and its reply reaches
// nobody once that session has ended: it is dropped before any routine of the screen runs,
// and logged by its kind. Whatever else the earlier session started ends with it through
// ended(): the navigation stack lets go of the screens it kept beneath for what they showed,
// a screen kept alive after leaving its stack for its replies goes, and the request screens'
// watchdogs and progress overlays stop. The platform knows no courier: the layers above say
// when a session ends.

#include <QObject>

namespace platform {

class Session : public QObject {
    Q_OBJECT
  public:
    static Session& shared();

    // The session now; a request sent now belongs to it.
    quint64 current() const { return current_; }
    bool isCurrent(quint64 session) const { return session == current_; }

    // Ends the session now: replies to its requests still to come are dropped, and ended()
    // tells what it started. `why` is a kind for the log ("sign-out"), never a person's datum.
    void end(const QString& why);

  signals:
    // The session `ended` has ended; current() is already the next one.
    void ended(quint64 ended);

  private:
    Session() = default;
    quint64 current_ = 1;
};

}  // namespace platform
