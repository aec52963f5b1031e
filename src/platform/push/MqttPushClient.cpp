#include "platform/push/MqttPushClient.h"

#include <mosquitto.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <mutex>

#include "platform/app/Application.h"
#include "platform/log/Log.h"
#include "platform/settings/Settings.h"
#include "platform/store/DataDirectory.h"

namespace platform {

namespace {

const QString kRegistrationFile = QStringLiteral("pushRegistrationId");
constexpr int kKeepAliveSeconds = 60;
constexpr int kQos = 1;
constexpr qsizetype kMaxPayload = 256 * 1024;

void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

bool isRegistrationId(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{32}$"));
    return re.match(text).hasMatch();
}

QString makeRegistrationId() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

}  // namespace

MqttPushClient::MqttPushClient(QObject* parent) : QObject(parent) {}

MqttPushClient::~MqttPushClient() { stopNetwork(); }

void MqttPushClient::stopNetwork() {
    if (!mosq_) return;
    // Stop the network thread first: after this no callback can reach this object.
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, false);
    mosquitto_destroy(mosq_);
    mosq_ = nullptr;
    connected_ = false;
}

QString MqttPushClient::storedRegistrationId() {
    const QString path = DataDirectory::filePath(kRegistrationFile);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QString stored = QString::fromLatin1(file.read(64)).trimmed();
        if (isRegistrationId(stored)) return stored;
        Log::line(QStringLiteral("push: stored registration id unusable, making a new one"));
    }
    const QString id = makeRegistrationId();
    if (!DataDirectory::writeFile(path, id.toLatin1()))
        Log::line(QStringLiteral("push: could not store the registration id"));
    return id;
}

QString MqttPushClient::messageTopic(const QString& id) {
    return QStringLiteral("courier/%1/message").arg(id);
}

QString MqttPushClient::notificationTopic(const QString& id) {
    return QStringLiteral("courier/%1/notification").arg(id);
}

void MqttPushClient::registerForRemoteNotificationTypes(int types, const QVariantList&) {
    // No platform push service stands behind the broker: nothing to ask for beyond noting it.
    Log::line(QStringLiteral("push: remote notifications requested, types %1").arg(types));
}

void MqttPushClient::setupWithOption(const QVariantMap&, const QString& appKey,
                                     const QString& channel, bool apsForProduction,
                                     const QString&) {
    if (setUp_) {
        Log::line(QStringLiteral("push: already set up"));
        return;
    }
    setUp_ = true;
    Log::line(QStringLiteral("push: set up, channel \"%1\", production %2, key %3")
                  .arg(channel, apsForProduction ? QStringLiteral("on") : QStringLiteral("off"),
                       appKey.isEmpty() ? QStringLiteral("missing") : QStringLiteral("given")));
    registrationId_ = storedRegistrationId();
    messageTopic_ = messageTopic(registrationId_);
    notificationTopic_ = notificationTopic(registrationId_);
    connectToBroker();
}

void MqttPushClient::connectToBroker() {
    const Settings& settings = Settings::shared();
    const QUrl url(settings.pushBroker());
    const QString scheme = url.scheme().toLower();
    const bool tls = scheme == QLatin1String("mqtts");
    if ((scheme != QLatin1String("mqtt") && !tls) || url.host().isEmpty()) {
        Log::line(
            QStringLiteral("push: broker setting is not an mqtt:// or mqtts:// URL; push is off"));
        return;
    }
    const int port = url.port(tls ? 8883 : 1883);

    initLibrary();
    const QByteArray clientId = registrationId_.toLatin1();
    mosq_ = mosquitto_new(clientId.constData(), true, this);
    if (!mosq_) {
        Log::line(QStringLiteral("push: could not make an MQTT client"));
        return;
    }
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(mosq_, &MqttPushClient::onConnect);
    mosquitto_disconnect_callback_set(mosq_, &MqttPushClient::onDisconnect);
    mosquitto_subscribe_callback_set(mosq_, &MqttPushClient::onSubscribe);
    mosquitto_message_callback_set(mosq_, &MqttPushClient::onMessage);
    mosquitto_reconnect_delay_set(mosq_, 1, 30, true);

    const QString user = settings.value(QStringLiteral("pushUser"));
    if (!user.isEmpty()) {
        const QByteArray u = user.toUtf8();
        const QByteArray p = settings.value(QStringLiteral("pushPassword")).toUtf8();
        mosquitto_username_pw_set(mosq_, u.constData(), p.isEmpty() ? nullptr : p.constData());
    }
    if (tls) {
        const QByteArray caFile = settings.value(QStringLiteral("pushCaFile")).toLocal8Bit();
        const int rc =
            caFile.isEmpty()
                ? mosquitto_tls_set(mosq_, nullptr, "/etc/ssl/certs", nullptr, nullptr, nullptr)
                : mosquitto_tls_set(mosq_, caFile.constData(), nullptr, nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            Log::line(QStringLiteral("push: TLS set-up failed: %1; push is off")
                          .arg(QString::fromUtf8(mosquitto_strerror(rc))));
            mosquitto_destroy(mosq_);
            mosq_ = nullptr;
            return;
        }
    }

    const QByteArray host = url.host().toUtf8();
    const int rc = mosquitto_connect_async(mosq_, host.constData(), port, kKeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS)  // the network loop keeps trying
        Log::line(QStringLiteral("push: broker not reached yet: %1")
                      .arg(QString::fromUtf8(mosquitto_strerror(rc))));
    const int loop = mosquitto_loop_start(mosq_);
    // The network thread ends with the application.
    Application::shared().atEnd(this, [this] { stopNetwork(); });
    if (loop != MOSQ_ERR_SUCCESS)
        Log::line(QStringLiteral("push: network loop did not start: %1")
                      .arg(QString::fromUtf8(mosquitto_strerror(loop))));
    Log::line(
        QStringLiteral("push: connecting to %1:%2%3")
            .arg(url.host(), QString::number(port), tls ? QStringLiteral(" (TLS)") : QString()));
}

void MqttPushClient::registerDeviceToken(const QByteArray& deviceToken) {
    deviceToken_ = deviceToken;
    Log::line(QStringLiteral("push: device token received (%1 bytes)").arg(deviceToken.size()));
}

QString MqttPushClient::registrationID() const { return registered_ ? registrationId_ : QString(); }

void MqttPushClient::handleRemoteNotification(const QVariantMap& payload) {
    Log::line(QStringLiteral("push: remote notification handled, content_type \"%1\"")
                  .arg(payload.value(QStringLiteral("content_type")).toString()));
}

// ---- libmosquitto's thread: carry everything over to the main thread ----

void MqttPushClient::onConnect(mosquitto* mosq, void* obj, int rc) {
    auto* self = static_cast<MqttPushClient*>(obj);
    if (rc == 0) {
        // Subscribing here also renews the subscriptions after every reconnection.
        const QByteArray message = self->messageTopic_.toLatin1();
        const QByteArray notification = self->notificationTopic_.toLatin1();
        char* topics[2] = {const_cast<char*>(message.constData()),
                           const_cast<char*>(notification.constData())};
        mosquitto_subscribe_multiple(mosq, nullptr, 2, topics, kQos, 0, nullptr);
    }
    QMetaObject::invokeMethod(
        self, [self, rc] { self->handleConnected(rc); }, Qt::QueuedConnection);
}

void MqttPushClient::onDisconnect(mosquitto*, void* obj, int rc) {
    auto* self = static_cast<MqttPushClient*>(obj);
    QMetaObject::invokeMethod(
        self, [self, rc] { self->handleDisconnected(rc); }, Qt::QueuedConnection);
}

void MqttPushClient::onSubscribe(mosquitto*, void* obj, int, int count, const int* granted) {
    auto* self = static_cast<MqttPushClient*>(obj);
    bool ok = count == 2;
    for (int i = 0; i < count; ++i) ok = ok && granted[i] >= 0 && granted[i] <= 2;
    QMetaObject::invokeMethod(
        self, [self, ok] { self->handleSubscribed(ok); }, Qt::QueuedConnection);
}

void MqttPushClient::onMessage(mosquitto*, void* obj, const mosquitto_message* message) {
    auto* self = static_cast<MqttPushClient*>(obj);
    const QString topic = QString::fromUtf8(message->topic);
    // The size is checked before anything is copied: an oversized payload is dropped here.
    if (message->payloadlen < 0 || message->payloadlen > kMaxPayload) {
        const qint64 size = message->payloadlen;
        QMetaObject::invokeMethod(
            self,
            [size] {
                Log::line(
                    QStringLiteral("push: ignored a payload of %1 bytes (too large)").arg(size));
            },
            Qt::QueuedConnection);
        return;
    }
    const QByteArray payload(static_cast<const char*>(message->payload), message->payloadlen);
    QMetaObject::invokeMethod(
        self, [self, topic, payload] { self->handleMessage(topic, payload); },
        Qt::QueuedConnection);
}

// ---- main thread ----

void MqttPushClient::handleConnected(int rc) {
    if (rc != 0) {
        Log::line(QStringLiteral("push: broker refused the connection: %1")
                      .arg(QString::fromUtf8(mosquitto_connack_string(rc))));
        return;
    }
    connected_ = true;
    Log::line(QStringLiteral("push: connected"));
    postDidSetup();
}

void MqttPushClient::handleDisconnected(int rc) {
    if (!connected_) return;
    connected_ = false;
    Log::line(QStringLiteral("push: connection closed (%1)").arg(rc));
    postDidClose();
}

void MqttPushClient::handleSubscribed(bool granted) {
    if (!granted) {
        Log::line(QStringLiteral("push: broker refused the subscriptions"));
        return;
    }
    if (registered_) return;
    registered_ = true;
    Log::line(QStringLiteral("push: registered"));
    postDidRegister(registrationId_);
}

void MqttPushClient::handleMessage(const QString& topic, const QByteArray& payload) {
    const bool isMessage = topic == messageTopic_;
    if (!isMessage && topic != notificationTopic_) {
        Log::line(QStringLiteral("push: ignored a payload on a foreign topic"));
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &error);
    if (!doc.isObject()) {
        Log::line(QStringLiteral("push: ignored a %1 that is not a JSON object (%2 bytes)")
                      .arg(isMessage ? QStringLiteral("message") : QStringLiteral("notification"),
                           QString::number(payload.size())));
        return;
    }
    const QVariantMap map = doc.object().toVariantMap();
    Log::line(QStringLiteral("push: %1 received, content_type \"%2\"")
                  .arg(isMessage ? QStringLiteral("message") : QStringLiteral("notification"),
                       map.value(QStringLiteral("content_type")).toString()));
    if (isMessage)
        postDidReceiveMessage(map);
    else
        deliverRemoteNotification(map);
}

}  // namespace platform
