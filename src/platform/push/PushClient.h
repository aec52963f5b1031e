#pragma once
// The push service client: remote-notification registration, set-up with the service's
// key and channel, device-token hand-off, the registration id, in-app custom messages
// posted as notifications, and local notifications.
//
// Everything a client reports reaches the app on the main thread:
// - notifications through platform::NotificationCenter (names below);
// - remote notifications (payload {"aps": {...}, "content_type", "data"}) through the
//   hook that the application delegate installs with setRemoteNotificationHandler().
//
// The client in use is process-wide: pushClient(). Production makes an MqttPushClient on
// first use; tests install a FakePushClient (or their own) with installPushClient().

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace platform {

// Notification names the client posts (object nil).
namespace PushNotification {
// The connection to the push service is up.
inline const QString DidSetup = QStringLiteral("kJPFNetworkDidSetupNotification");
// The connection to the push service went down.
inline const QString DidClose = QStringLiteral("kJPFNetworkDidCloseNotification");
// Registered: user info {"RegistrationID": id}. Posted once per registration id, when the id
// is first usable (its topics are subscribed): at start, and after each renewRegistration().
inline const QString DidRegister = QStringLiteral("kJPFNetworkDidRegisterNotification");
// A custom message: user info is the message object as sent ("content_type", "extras", ...).
inline const QString DidReceiveMessage = QStringLiteral("kJPFNetworkDidReceiveMessageNotification");
}  // namespace PushNotification

inline const QString kRegistrationIdKey = QStringLiteral("RegistrationID");

class PushClient {
  public:
    // Remote-notification types, combinable (badge | sound | alert == 7).
    enum NotificationType { Badge = 1, Sound = 2, Alert = 4 };
    using RemoteNotificationHandler = std::function<void(const QVariantMap& payload)>;

    virtual ~PushClient();

    // Asks for remote notifications of `types`; `categories` are recorded only.
    virtual void registerForRemoteNotificationTypes(int types,
                                                    const QVariantList& categories = {}) = 0;
    // Sets the client up and starts talking to the push service.
    virtual void setupWithOption(const QVariantMap& launchOptions, const QString& appKey,
                                 const QString& channel, bool apsForProduction,
                                 const QString& advertisingIdentifier = QString()) = 0;
    void setupWithOption(const QString& appKey, const QString& channel, bool apsForProduction) {
        setupWithOption(QVariantMap(), appKey, channel, apsForProduction);
    }
    // The platform's device token, handed over after remote-notification registration.
    virtual void registerDeviceToken(const QByteArray& deviceToken) = 0;
    // The id under which the push service reaches this installation; empty until the
    // client has registered (see PushNotification::DidRegister).
    virtual QString registrationID() const = 0;
    // Ends this installation's binding: a new registration id is made and kept, and the
    // client stops hearing the old one's messages. registrationID() is empty until the new
    // id is usable, when DidRegister is posted again with it. Sends nothing to the server
    // (the next sign-in hands the new id over).
    virtual void renewRegistration() = 0;
    // The application passes every remote notification it receives back to the client.
    virtual void handleRemoteNotification(const QVariantMap& payload) = 0;

    // Local notifications. A scheduled one waits until cancelled; showing one "at front"
    // displays it while the application is in front (here: logged and recorded).
    virtual void scheduleLocalNotification(const QVariantMap& notification);
    virtual void showLocalNotificationAtFront(const QVariantMap& notification,
                                              const QString& identifierKey = QString());
    virtual void cancelAllLocalNotifications();
    int scheduledLocalNotificationCount() const { return int(scheduled_.size()); }
    QList<QVariantMap> shownLocalNotifications() const { return shown_; }

    // Where remote notifications go (the application delegate's handler). Without a
    // handler they are logged and dropped.
    void setRemoteNotificationHandler(RemoteNotificationHandler handler);

  protected:
    // For implementations, on the main thread.
    void deliverRemoteNotification(const QVariantMap& payload);
    static void postDidSetup();
    static void postDidClose();
    static void postDidRegister(const QString& registrationId);
    static void postDidReceiveMessage(const QVariantMap& message);

  private:
    RemoteNotificationHandler remoteHandler_;
    QList<QVariantMap> scheduled_;
    QList<QVariantMap> shown_;
};

// The client in use; makes an MqttPushClient on first use when none is installed.
PushClient& pushClient();
// Replaces the client in use (tests). Passing nullptr returns to the default on next use.
void installPushClient(std::unique_ptr<PushClient> client);

}  // namespace platform
