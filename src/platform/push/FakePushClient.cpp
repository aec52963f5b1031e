#include "platform/push/FakePushClient.h"

namespace platform {

void FakePushClient::registerForRemoteNotificationTypes(int types, const QVariantList&) {
    calls << QStringLiteral("registerForRemoteNotificationTypes");
    registeredTypes << types;
}

void FakePushClient::setupWithOption(const QVariantMap& launchOptions, const QString& appKey,
                                     const QString& channel, bool apsForProduction,
                                     const QString& advertisingIdentifier) {
    calls << QStringLiteral("setupWithOption");
    setups << Setup{launchOptions, appKey, channel, apsForProduction, advertisingIdentifier};
}

void FakePushClient::registerDeviceToken(const QByteArray& deviceToken) {
    calls << QStringLiteral("registerDeviceToken");
    deviceTokens << deviceToken;
}

void FakePushClient::handleRemoteNotification(const QVariantMap& payload) {
    calls << QStringLiteral("handleRemoteNotification");
    handledRemoteNotifications << payload;
}

void FakePushClient::renewRegistration() {
    calls << QStringLiteral("renewRegistration");
    ++renewals;
    registrationId_.clear();
}

void FakePushClient::showLocalNotificationAtFront(const QVariantMap& notification,
                                                  const QString& identifierKey) {
    calls << QStringLiteral("showLocalNotificationAtFront");
    PushClient::showLocalNotificationAtFront(notification, identifierKey);
}

void FakePushClient::cancelAllLocalNotifications() {
    calls << QStringLiteral("cancelAllLocalNotifications");
    ++cancelAllCount;
    PushClient::cancelAllLocalNotifications();
}

void FakePushClient::simulateDidRegister(const QString& id) {
    registrationId_ = id;
    postDidRegister(id);
}

FakePushClient& installFakePushClient() {
    auto fake = std::make_unique<FakePushClient>();
    FakePushClient& ref = *fake;
    installPushClient(std::move(fake));
    return ref;
}

}  // namespace platform
