/*
 * Keeps one process-wide PushClient behind pushClient(), building an MqttPushClient on first use
 * unless installPushClient() put another there first. The base class gives every client shared
 * bookkeeping: local notifications are only recorded in two lists, remote payloads go to the one
 * installed handler, and the static post helpers broadcast service events through the default
 * NotificationCenter.
 */
#include "platform/push/PushClient.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/push/MqttPushClient.h"

namespace platform {

namespace {
std::unique_ptr<PushClient>& current() {
    // The holder is allocated once and never freed, so no destructor runs for it at exit.
    static std::unique_ptr<PushClient>& client = *new std::unique_ptr<PushClient>;
    return client;
}
}  // namespace

PushClient::~PushClient() = default;

PushClient& pushClient() {
    auto& client = current();
    if (!client) client = std::make_unique<MqttPushClient>();
    return *client;
}

// Passing nullptr empties the holder, so the next pushClient() call builds a fresh MqttPushClient.
void installPushClient(std::unique_ptr<PushClient> client) { current() = std::move(client); }

void PushClient::scheduleLocalNotification(const QVariantMap& notification) {
    scheduled_ << notification;
}

// The identifier key is ignored, and each call appends, so showing the same notification twice
// records it twice.
void PushClient::showLocalNotificationAtFront(const QVariantMap& notification, const QString&) {
    shown_ << notification;
    Log::line(QStringLiteral("push: local notification %1").arg(Log::shown(notification)));
}

// Only the scheduled list is emptied; shownLocalNotifications() keeps its records.
void PushClient::cancelAllLocalNotifications() { scheduled_.clear(); }

void PushClient::setRemoteNotificationHandler(RemoteNotificationHandler handler) {
    remoteHandler_ = std::move(handler);
}

void PushClient::deliverRemoteNotification(const QVariantMap& payload) {
    if (!remoteHandler_) {
        Log::line(QStringLiteral("push: remote notification dropped, nobody handles it"));
        return;
    }
    // Hold a copy: the handler may replace itself.
    auto handler = remoteHandler_;
    handler(payload);
}

void PushClient::postDidSetup() {
    NotificationCenter::defaultCenter().post(PushNotification::DidSetup);
}

void PushClient::postDidClose() {
    NotificationCenter::defaultCenter().post(PushNotification::DidClose);
}

void PushClient::postDidRegister(const QString& registrationId) {
    NotificationCenter::defaultCenter().post(PushNotification::DidRegister,
                                             {{kRegistrationIdKey, registrationId}});
}

void PushClient::postDidReceiveMessage(const QVariantMap& message) {
    NotificationCenter::defaultCenter().post(PushNotification::DidReceiveMessage, message);
}

}  // namespace platform
