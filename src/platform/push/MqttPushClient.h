#pragma once
// Push client over MQTT (libmosquitto).
//
// Broker: setting "pushBroker", mqtt://host[:1883] or mqtts://host[:8883] (TLS, verified
// against "pushCaFile" when set, else the system's certificates), with the optional
// credentials "pushUser" / "pushPassword" or, when pushUser is not set, those of the URL
// (mqtt://user:password@host).
//
// The registration id is made once per data directory and kept there (owner-only file
// "pushRegistrationId"), until renewRegistration() (the sign-out) makes a new one. The client
// subscribes to exactly two topics of its own:
//   courier/<registrationId>/message       custom message: JSON object {"content_type", "extras"}
//   courier/<registrationId>/notification  remote notification: {"aps": {...}, "content_type",
//   "data"}
// A payload that is not a JSON object is logged and ignored.
//
// libmosquitto is driven by a network thread of ours ("push network") on which nothing
// blocks without a bound: the connection is made without waiting (a broker that drops every
// packet keeps no call waiting), the broker's name is looked up with one try of a second
// per name server, and the thread otherwise waits in poll() for its socket or for the word
// to stop. Over TLS as over plain MQTT, an attempt that fails at any step (refused, reset or
// closed during the TLS handshake, a certificate that is not trusted, no answer) is a lost
// connection, logged once with its reason ("push: broker not reached: ...; next try in N s").
// Lost connections are made again after 1 s, doubling up to 30 s (back to 1 s once the broker
// has answered), the subscriptions renewed each time. Every callback is carried over to this
// object's (the main) thread before anything else sees it. The thread ends with the
// application (or this object), which then hears no more pushes, not even what the thread
// handed over just before: the end waits for it at most kStopWaitMs.

#include <QObject>
#include <QString>
#include <memory>

#include "platform/push/PushClient.h"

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
    // Stops the network of the old id (a bounded wait, as at the end) and connects again
    // under the new one, whose topics are subscribed afresh.
    void renewRegistration() override;

    bool isConnected() const { return connected_; }
    bool isRegistered() const { return registered_; }

    // The id of this data directory's installation, made and stored on first call.
    static QString storedRegistrationId();
    static QString messageTopic(const QString& registrationId);
    static QString notificationTopic(const QString& registrationId);

    // How long the end waits for the network thread: far more than its longest step (a name
    // lookup, about a second per name server, at most three).
    static constexpr int kStopWaitMs = 5000;

  private:
    class Network;
    friend class Network;

    // Main thread.
    void connectToBroker();
    void stopNetwork();
    void handleConnected(int rc);
    void handleDisconnected(int rc);
    void handleSubscribed(bool granted);
    void handleMessage(const QString& topic, const QByteArray& payload);

    // Shared with the network thread, which keeps it while it runs.
    std::shared_ptr<Network> network_;
    bool setUp_ = false;
    bool stopped_ = false;    // the network is stopped: nothing of it is handled any more
    quint64 generation_ = 0;  // the running network's; an older one's news is dropped
    bool endAsked_ = false;   // the application's end stops the network
    bool connected_ = false;
    bool registered_ = false;
    QString registrationId_;
    QString messageTopic_;
    QString notificationTopic_;
    QByteArray deviceToken_;
};

}  // namespace platform
