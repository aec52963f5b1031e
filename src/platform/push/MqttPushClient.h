#pragma once
// Push client over MQTT (libmosquitto).
//
// Broker: setting "pushBroker", mqtt://host[:1883] or mqtts://host[:8883] (TLS, verified
// against "pushCaFile" when set, else the system's certificates), with the optional
// credentials "pushUser" / "pushPassword".
//
// The registration id is made once per data directory and kept there (owner-only file
// "pushRegistrationId"). The client subscribes to exactly two topics of its own:
//   courier/<registrationId>/message       custom message: JSON object {"content_type", "extras"}
//   courier/<registrationId>/notification  remote notification: {"aps": {...}, "content_type",
//   "data"}
// A payload that is not a JSON object is logged and ignored.
//
// libmosquitto runs its network loop on a thread of its own; every callback is carried
// over to this object's (the main) thread before anything else sees it. The thread ends
// with the application (or this object), which then hears no more pushes.

#include <QObject>
#include <QString>

#include "platform/push/PushClient.h"

struct mosquitto;
struct mosquitto_message;

namespace platform {

class MqttPushClient : public QObject, public PushClient {
    Q_OBJECT
  public:
    explicit MqttPushClient(QObject* parent = nullptr);
    ~MqttPushClient() override;

    void registerForRemoteNotificationTypes(int types,
                                            const QVariantList& categories = {}) override;
    void setupWithOption(const QVariantMap& launchOptions, const QString& appKey,
                         const QString& channel, bool apsForProduction,
                         const QString& advertisingIdentifier = QString()) override;
    using PushClient::setupWithOption;
    void registerDeviceToken(const QByteArray& deviceToken) override;
    QString registrationID() const override;
    void handleRemoteNotification(const QVariantMap& payload) override;

    bool isConnected() const { return connected_; }
    bool isRegistered() const { return registered_; }

    // The id of this data directory's installation, made and stored on first call.
    static QString storedRegistrationId();
    static QString messageTopic(const QString& registrationId);
    static QString notificationTopic(const QString& registrationId);

  private:
    // Main thread.
    void connectToBroker();
    void stopNetwork();
    void handleConnected(int rc);
    void handleDisconnected(int rc);
    void handleSubscribed(bool granted);
    void handleMessage(const QString& topic, const QByteArray& payload);

    // libmosquitto's thread.
    static void onConnect(mosquitto*, void* self, int rc);
    static void onDisconnect(mosquitto*, void* self, int rc);
    static void onSubscribe(mosquitto*, void* self, int mid, int count, const int* granted);
    static void onMessage(mosquitto*, void* self, const mosquitto_message* message);

    mosquitto* mosq_ = nullptr;
    bool setUp_ = false;
    bool connected_ = false;
    bool registered_ = false;
    QString registrationId_;
    QString messageTopic_;
    QString notificationTopic_;
    QByteArray deviceToken_;
};

}  // namespace platform
