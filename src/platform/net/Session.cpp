/*
 * Keeps the process's one session counter and moves it on when a session ends.
 */
#include "platform/net/Session.h"

#include "platform/log/Log.h"

namespace platform {

Session& Session::shared() {
    static Session* session = new Session;
    return *session;
}

void Session::end(const QString& why) {
    // ended takes the old number (1); current() is then 2.
    const quint64 ended = current_++;
    Log::line(QStringLiteral("session ended (%1): replies to its requests are dropped").arg(why));
    emit this->ended(ended);
}

}  // namespace platform
