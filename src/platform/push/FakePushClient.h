#pragma once
// Test double of the push client: records every call and lets a test deliver messages,
// remote notifications and the connection notifications synchronously.

#include <QList>

#include "platform/push/PushClient.h"

namespace platform {

class FakePushClient : public PushClient {
  public:
    struct Setup {
        QVariantMap launchOptions;
        QString appKey;
        QString channel;
        bool apsForProduction = false;
        QString advertisingIdentifier;
    };

    void registerForRemoteNotificationTypes(int types,
                                            const QVariantList& categories = {}) override;
    void setupWithOption(const QVariantMap& launchOptions, const QString& appKey,
                         const QString& channel, bool apsForProduction,
                         const QString& advertisingIdentifier = QString()) override;
    using PushClient::setupWithOption;
    void registerDeviceToken(const QByteArray& deviceToken) override;
    QString registrationID() const override { return registrationId_; }
    void handleRemoteNotification(const QVariantMap& payload) override;
    // Counted; the id is empty until the test registers a new one (simulateDidRegister).
    void renewRegistration() override;
    void showLocalNotificationAtFront(const QVariantMap& notification,
                                      const QString& identifierKey = QString()) override;
    void cancelAllLocalNotifications() override;

    // What the app asked for.
    QList<int> registeredTypes;
    QList<Setup> setups;
    QList<QByteArray> deviceTokens;
    QList<QVariantMap> handledRemoteNotifications;
    int cancelAllCount = 0;
    int renewals = 0;
    QStringList calls;  // method names in call order

    // What the push service would do.
    void setRegistrationID(const QString& id) { registrationId_ = id; }
    void simulateDidSetup() { postDidSetup(); }
    void simulateDidClose() { postDidClose(); }
    // Sets the id and posts the did-register notification.
    void simulateDidRegister(const QString& id);
    // A custom message, exactly as the kit's notification carries it.
    void injectMessage(const QVariantMap& message) { postDidReceiveMessage(message); }
    // A remote notification, as the platform hands it to the application.
    void injectRemoteNotification(const QVariantMap& payload) {
        deliverRemoteNotification(payload);
    }

  private:
    QString registrationId_;
};

// Installs a fresh fake as the client in use and returns it.
FakePushClient& installFakePushClient();

}  // namespace platform
