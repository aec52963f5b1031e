#include "core/CourierSession.h"

#include "core/CourierTraces.h"
#include "core/PushBinding.h"
#include "platform/log/Log.h"
#include "platform/net/Session.h"
#include "platform/push/PushClient.h"

CourierSession& CourierSession::shared() {
    static CourierSession* session = new CourierSession;
    return *session;
}

CourierSession::CourierSession() {
    // The binding is made first, so that it hears of a session's end before a new sign-in
    // (taken in the same turn) starts it again.
    PushBinding::shared();
    connect(&platform::Session::shared(), &platform::Session::ended, this, [this] { ended(); });
}

void CourierSession::resumeSaved() { signedIn_ = true; }

void CourierSession::signedIn(const QString& courierId) {
    if (courierId != courier_) unfinishedListOpened_ = false;
    courier_ = courierId;
    signedIn_ = true;
    PushBinding::shared().start();
}

void CourierSession::expired() {
    const bool wasSignedIn = signedIn_;
    platform::Session::shared().end(QStringLiteral("the saved session expired"));
    // Renewed once, at the expiry of a session that was signed in: the sign-in screen that
    // follows is not signed in, and a further expiry has no binding left to end.
    if (wasSignedIn && !CourierTraces::tracesOwner().isEmpty()) {
        platform::Log::line(
            QStringLiteral("saved session expired: the push registration is renewed"));
        platform::pushClient().renewRegistration();
    }
}

void CourierSession::ended() {
    signedIn_ = false;
    courier_.clear();
    unfinishedListOpened_ = false;
}

void CourierSession::resetForTests() {
    signedIn_ = false;
    courier_.clear();
    unfinishedListOpened_ = false;
    PushBinding::shared().resetForTests();
}
