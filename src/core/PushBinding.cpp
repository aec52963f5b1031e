#include "core/PushBinding.h"

#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>

#include "core/Endpoints.h"
#include "core/RequestScreen.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/net/Session.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/push/PushClient.h"

using platform::Log;

PushBinding& PushBinding::shared() {
    static PushBinding* binding = new PushBinding;
    return *binding;
}

PushBinding::PushBinding() {
    connect(&platform::Session::shared(), &platform::Session::ended, this, [this] { stop(); });
}

platform::RequestManager* PushBinding::manager() {
    if (!manager_) manager_ = platform::RequestManager::jsonManager(this);
    return manager_;
}

bool PushBinding::isHeld() const {
    return active_ && !held_.isEmpty() && held_ == platform::pushClient().registrationID();
}

void PushBinding::start() {
    active_ = true;
    nextDelayMs_ = kFirstRetryMs;
    held_.clear();  // a sign-in hands the id over again
    answered_.clear();
    // A new registration id during the session goes too. (The observers are the session's:
    // added again at every sign-in, gone at its end.)
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this, platform::PushNotification::DidRegister);
    center.addObserver(this, platform::PushNotification::DidRegister,
                       [this](const platform::Notification&) { registered(); });
    retry_.stop();
    send();
}

void PushBinding::stop() {
    if (!active_ && !inFlight_ && !retry_.isActive()) return;
    active_ = false;
    inFlight_ = false;
    held_.clear();
    answered_.clear();
    ++round_;
    retry_.stop();
    platform::NotificationCenter::defaultCenter().removeObserver(
        this, platform::PushNotification::DidRegister);
}

void PushBinding::resetForTests() {
    stop();
    nextDelayMs_ = kFirstRetryMs;
}

void PushBinding::registered() {
    if (!active_) return;
    nextDelayMs_ = kFirstRetryMs;
    retry_.stop();
    send();  // while one is in flight, its end sends the new id
}

void PushBinding::send() {
    if (!active_ || inFlight_) return;
    const QString id = platform::pushClient().registrationID();
    if (id.isEmpty()) {
        Log::line(QStringLiteral("push id: none registered yet; sent once registered"));
        return;
    }
    if (id == answered_) return;
    retry_.stop();
    inFlight_ = true;
    const quint64 round = round_;
    manager()->POST(
        api::pushId(), QJsonObject{{QStringLiteral("pushId"), id}},
        [this, round, id](const QJsonValue& reply) {
            if (round == round_) replied(reply, id);
        },
        [this, round, id](const platform::NetError& error) {
            if (round == round_) failed(error, id);
        });
}

void PushBinding::replied(const QJsonValue& reply, const QString& sent) {
    inFlight_ = false;
    Log::line(QStringLiteral("pushId: %1").arg(Log::shown(reply)));
    if (!RequestScreen::hasEnvelope(reply)) {
        // Not an answer the service gives: as good as none.
        failed(platform::NetError{}, sent);
        return;
    }
    nextDelayMs_ = kFirstRetryMs;
    answered_ = sent;
    if (RequestScreen::isSuccess(reply)) {
        held_ = sent;
        Log::line(QStringLiteral("push id: held by the service"));
    } else {
        // Answered, and refused: the same id sent again would be refused again.
        Log::line(QStringLiteral("push id: refused by the service; not sent again"));
    }
    // Renewed while it was on its way: the new id goes now.
    send();
}

void PushBinding::failed(const platform::NetError& error, const QString& sent) {
    inFlight_ = false;
    if (!error.text.isEmpty()) Log::line(QStringLiteral("pushId 提交失败: %1").arg(error.text));
    const QString now = platform::pushClient().registrationID();
    if (!now.isEmpty() && now != sent) {
        // Renewed while it was on its way: the new id goes now.
        nextDelayMs_ = kFirstRetryMs;
        send();
        return;
    }
    if (!active_) return;
    const qint64 delay = nextDelayMs_;
    nextDelayMs_ = std::min(nextDelayMs_ * 2, kLongestRetryMs);
    Log::line(QStringLiteral("push id: not answered; sent again in %1 s").arg(delay / 1000));
    retry_.start(delay, false, [this] { send(); });
}
