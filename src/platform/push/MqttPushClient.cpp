#include "platform/push/MqttPushClient.h"

#include <mosquitto.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <resolv.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>

#include "platform/app/Application.h"
#include "platform/app/EndingThread.h"
#include "platform/log/Log.h"
#include "platform/push/CaFile.h"
#include "platform/settings/Settings.h"
#include "platform/store/DataDirectory.h"

namespace platform {

namespace {

const QString kRegistrationFile = QStringLiteral("pushRegistrationId");
constexpr int kKeepAliveSeconds = 60;
constexpr int kQos = 1;
constexpr qsizetype kMaxPayload = 256 * 1024;
constexpr int kLookupTrySeconds = 1;
constexpr int kFirstRetryMs = 1000;
constexpr int kLastRetryMs = 30 * 1000;
constexpr int kKeepAliveTickMs = 1000;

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

// Whether the broker's certificate is made out to `host` (a name or an address).
bool certificateNamesHost(X509* certificate, const QByteArray& host) {
    if (QHostAddress(QString::fromLatin1(host)).isNull())
        return X509_check_host(certificate, host.constData(), size_t(host.size()), 0, nullptr) == 1;
    return X509_check_ip_asc(certificate, host.constData(), 0) == 1;
}

}  // namespace

// ---- the network thread ----

// libmosquitto's client and the thread of ours that drives it. The main thread makes it,
// starts it and stops it; in between only the thread touches the client. What the thread
// hears goes to the push client through post(), which drops it once the client has let go.
// The thread keeps this object while it runs, so a thread left to end on its own (stop()
// gave up waiting) still has everything it uses.
//
// Each attempt to connect ends in one of two ways: the broker answers (its CONNACK), or the
// attempt is lost, which is logged once with its reason and followed by the next attempt
// after the pause. An attempt is lost when connect() fails, when libmosquitto reports the
// connection gone, or when the socket hangs up or fails before the broker has answered:
// over TLS libmosquitto takes a handshake whose connection was refused, reset or closed for
// one still under way (its socket would be ready at once, every turn), so the socket's state
// decides.
class MqttPushClient::Network {
  public:
    Network(mosquitto* mosq, const QString& host, int port, const QString& messageTopic,
            const QString& notificationTopic, MqttPushClient* owner, quint64 generation)
        : generation_(generation),
          mosq_(mosq),
          host_(host.toUtf8()),
          port_(port),
          messageTopic_(messageTopic.toLatin1()),
          notificationTopic_(notificationTopic.toLatin1()),
          wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
          owner_(owner) {
        mosquitto_user_data_set(mosq_, this);
        mosquitto_connect_callback_set(mosq_, &Network::onConnect);
        mosquitto_disconnect_callback_set(mosq_, &Network::onDisconnect);
        mosquitto_subscribe_callback_set(mosq_, &Network::onSubscribe);
        mosquitto_message_callback_set(mosq_, &Network::onMessage);
        mosquitto_log_callback_set(mosq_, &Network::onLog);
    }
    ~Network() {
        mosquitto_destroy(mosq_);
        if (wake_ >= 0) close(wake_);
    }

    static void start(const std::shared_ptr<Network>& network) {
        network->thread_ = EndingThread([network] { network->run(); });
    }

    // Main thread: tells the thread to end and waits for it, at most kStopWaitMs. False when
    // it has not ended by then; it is left to end on its own, and nothing it hears reaches
    // the push client any more (from now on, in either case).
    bool stop() {
        {
            std::lock_guard lock(mutex_);
            owner_ = nullptr;
        }
        stopping_ = true;
        wake();
        return thread_.joinWithin(kStopWaitMs);
    }

  private:
    void run() {
        pthread_setname_np(pthread_self(), "push network");
        // A write to a connection the broker has dropped fails with EPIPE on this thread
        // instead of raising SIGPIPE (OpenSSL writes with plain write()); a SIGPIPE held so
        // goes with the thread.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        boundTheResolver();
        while (!stopping_) {
            if (live_) {
                serve();
            } else if (pause(nextTryMs_)) {
                attempt();
            }
        }
        // A DISCONNECT when connected, written now or never: the socket never blocks.
        if (live_ && connected_) mosquitto_disconnect(mosq_);
    }

    // This thread's own resolver settings: a name server that does not answer costs one try
    // of a second (each, at most three), instead of what the system's configuration allows
    // (by default two tries of five seconds each, up to 30 seconds a try).
    static void boundTheResolver() {
        if (res_init() != 0) return;
        _res.retrans = kLookupTrySeconds;
        _res.retry = 1;
    }

    // Connects, or connects again, without waiting for the connection: the socket is made
    // non-blocking before connect(), and the rest goes on in serve(). Only the name lookup
    // waits, within the bound above. A new attempt closes what is left of the last one.
    void attempt() {
        tlsProblem_.clear();
        libraryError_.clear();
        connectionError_ = 0;
        answered_ = false;
        connected_ = false;
        errno = 0;
        const int rc =
            firstTry_ ? mosquitto_connect_async(mosq_, host_.constData(), port_, kKeepAliveSeconds)
                      : mosquitto_reconnect_async(mosq_);
        const int error = errno;
        noteConnectionError(error);
        firstTry_ = false;
        nextTryMs_ = nextTryMs_ == 0 ? kFirstRetryMs : std::min(kLastRetryMs, nextTryMs_ * 2);
        live_ = true;
        if (rc != MOSQ_ERR_SUCCESS || mosquitto_socket(mosq_) < 0) ended(reasonFor(rc, error));
    }

    // One wait for the socket (or the word to stop), then libmosquitto reads, writes and
    // keeps the connection alive without waiting. The wait ends at least once a second, as
    // libmosquitto's own loop does, for the keep-alive.
    void serve() {
        const int socket = mosquitto_socket(mosq_);
        pollfd fds[2] = {
            {wake_, POLLIN, 0},
            {socket, short(POLLIN | POLLRDHUP | (mosquitto_want_write(mosq_) ? POLLOUT : 0)), 0},
        };
        poll(fds, 2, kKeepAliveTickMs);
        if (fds[0].revents & POLLIN) drainWake();
        if (stopping_) return;
        const bool hungUp = fds[1].revents & (POLLERR | POLLHUP | POLLRDHUP | POLLNVAL);
        int unread = 0;
        if (hungUp && !answered_ && (ioctl(socket, FIONREAD, &unread) != 0 || unread <= 0)) {
            // Nothing left to read, and the broker never answered: the socket's error says why.
            ended(socketProblem(socket));
            return;
        }
        // A lost connection that libmosquitto sees is closed by it and reported through
        // onDisconnect, which ends the attempt.
        errno = 0;
        mosquitto_loop(mosq_, 0, 1);
        noteConnectionError(errno);
        if (!live_) return;
        if (mosquitto_socket(mosq_) < 0) {
            ended(QStringLiteral("the connection was closed"));
        } else if (hungUp && !answered_) {
            // What the socket had to read has been read: the broker never answered.
            ended(socketProblem(socket));
        }
    }

    // The attempt or the connection is over: the next one comes after the pause. An attempt
    // the broker never answered is logged here, once; a connection that was up is logged by
    // the client (handleDisconnected).
    void ended(const QString& reason) {
        if (!live_) return;
        live_ = false;
        connected_ = false;
        if (answered_) return;
        const QString text = QStringLiteral("push: broker not reached: %1; next try in %2 s")
                                 .arg(tlsProblem_.isEmpty() ? reason : tlsProblem_)
                                 .arg(nextTryMs_ / 1000);
        post([text](MqttPushClient*) { Log::line(text); });
    }

    QString reasonFor(int rc, int error) const {
        if (rc == MOSQ_ERR_ERRNO && error != 0) return QString::fromLocal8Bit(strerror(error));
        if (rc == MOSQ_ERR_TLS && !libraryError_.isEmpty())
            return QStringLiteral("TLS failed (%1)").arg(libraryError_);
        if (rc == MOSQ_ERR_KEEPALIVE)
            return QStringLiteral("no answer within %1 s").arg(kKeepAliveSeconds);
        return QString::fromUtf8(mosquitto_strerror(rc));
    }

    // A socket's error is reported once, to the first call that meets it: over TLS that may
    // be a write of the handshake that libmosquitto takes for one to try again. Kept here
    // for the reason of the attempt's end.
    void noteConnectionError(int error) {
        const bool connectionError = error == ECONNRESET || error == ECONNREFUSED ||
                                     error == ECONNABORTED || error == ETIMEDOUT ||
                                     error == EHOSTUNREACH || error == ENETUNREACH;
        if (connectionError && connectionError_ == 0) connectionError_ = error;
    }

    // Why a socket hung up: its own error, else the one a call met before, else a close.
    QString socketProblem(int socket) const {
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error == 0)
            error = connectionError_;
        if (error != 0) return QString::fromLocal8Bit(strerror(error));
        return QStringLiteral("the connection was closed");
    }

    // Waits `ms` or until told to stop; false when stopping.
    bool pause(int ms) {
        if (ms > 0) {
            pollfd fd{wake_, POLLIN, 0};
            if (poll(&fd, 1, ms) > 0) drainWake();
        }
        return !stopping_;
    }

    void wake() {
        const uint64_t one = 1;
        if (wake_ >= 0 && write(wake_, &one, sizeof one) < 0) {
            // Full (it cannot be: one count is enough) or closed: the stop flag is set anyway
            // and the thread sees it within a tick.
        }
    }
    void drainWake() {
        uint64_t count = 0;
        if (read(wake_, &count, sizeof count) < 0) count = 0;
    }

    // Hands `routine` to the main thread, for the push client while it listens.
    void post(std::function<void(MqttPushClient*)> routine) {
        std::lock_guard lock(mutex_);
        if (!owner_) return;
        MqttPushClient* owner = owner_;
        // Run later on the main thread: by then the network may have been stopped, and then
        // nothing of it reaches the client any more, even once a newer network runs.
        QMetaObject::invokeMethod(
            owner,
            [owner, generation = generation_, routine = std::move(routine)] {
                if (!owner->stopped_ && owner->generation_ == generation) routine(owner);
            },
            Qt::QueuedConnection);
    }

    // ---- libmosquitto's callbacks, on this thread ----

    static void onConnect(mosquitto* mosq, void* obj, int rc) {
        auto* self = static_cast<Network*>(obj);
        self->answered_ = true;
        if (rc == 0) {
            self->connected_ = true;
            self->nextTryMs_ = kFirstRetryMs;
            // Subscribing here also renews the subscriptions after every reconnection.
            char* topics[2] = {self->messageTopic_.data(), self->notificationTopic_.data()};
            mosquitto_subscribe_multiple(mosq, nullptr, 2, topics, kQos, 0, nullptr);
        }
        self->post([rc](MqttPushClient* client) { client->handleConnected(rc); });
    }

    static void onDisconnect(mosquitto*, void* obj, int rc) {
        const int error = errno;
        auto* self = static_cast<Network*>(obj);
        self->post([rc](MqttPushClient* client) { client->handleDisconnected(rc); });
        self->ended(self->reasonFor(rc, error));
    }

    // libmosquitto's own log: its errors say why a TLS handshake failed. A certificate that
    // was not trusted is told from OpenSSL's result of checking it, while the handshake's
    // state is still there.
    static void onLog(mosquitto* mosq, void* obj, int level, const char* text) {
        if (level != MOSQ_LOG_ERR || !text) return;
        auto* self = static_cast<Network*>(obj);
        if (self->libraryError_.isEmpty()) self->libraryError_ = QString::fromUtf8(text).left(200);
        auto* ssl = static_cast<SSL*>(mosquitto_ssl_get(mosq));
        if (!ssl || !self->tlsProblem_.isEmpty()) return;
        const long verified = SSL_get_verify_result(ssl);
        STACK_OF(X509)* chain = SSL_get_peer_cert_chain(ssl);
        X509* certificate = chain && sk_X509_num(chain) > 0 ? sk_X509_value(chain, 0) : nullptr;
        QString why;
        if (verified != X509_V_OK && verified != X509_V_ERR_UNSPECIFIED)
            why = QString::fromUtf8(X509_verify_cert_error_string(verified));
        else if (certificate && !certificateNamesHost(certificate, self->host_))
            why = QStringLiteral("it is not made out to %1").arg(QString::fromUtf8(self->host_));
        else if (verified != X509_V_OK)
            why = QString::fromUtf8(X509_verify_cert_error_string(verified));
        if (!why.isEmpty())
            self->tlsProblem_ =
                QStringLiteral("the broker's certificate is not trusted: %1").arg(why);
    }

    static void onSubscribe(mosquitto*, void* obj, int, int count, const int* granted) {
        bool ok = count == 2;
        for (int i = 0; i < count; ++i) ok = ok && granted[i] >= 0 && granted[i] <= 2;
        static_cast<Network*>(obj)->post(
            [ok](MqttPushClient* client) { client->handleSubscribed(ok); });
    }

    static void onMessage(mosquitto*, void* obj, const mosquitto_message* message) {
        auto* self = static_cast<Network*>(obj);
        // The size is checked before anything is copied: an oversized payload is dropped here.
        if (message->payloadlen < 0 || message->payloadlen > kMaxPayload) {
            const qint64 size = message->payloadlen;
            self->post([size](MqttPushClient*) {
                Log::line(
                    QStringLiteral("push: ignored a payload of %1 bytes (too large)").arg(size));
            });
            return;
        }
        const QString topic = QString::fromUtf8(message->topic);
        const QByteArray payload(static_cast<const char*>(message->payload), message->payloadlen);
        self->post(
            [topic, payload](MqttPushClient* client) { client->handleMessage(topic, payload); });
    }

    const quint64 generation_;  // the client's network this is
    mosquitto* const mosq_;
    const QByteArray host_;
    const int port_;
    QByteArray messageTopic_;
    QByteArray notificationTopic_;
    const int wake_;  // an eventfd: the word to stop
    std::atomic<bool> stopping_{false};
    // This thread's.
    bool firstTry_ = true;
    int nextTryMs_ = 0;
    bool live_ = false;        // an attempt or a connection is under way
    bool answered_ = false;    // the broker has answered this attempt (CONNACK)
    bool connected_ = false;   // ... and taken the connection
    QString tlsProblem_;       // why the broker's certificate was not trusted, this attempt
    QString libraryError_;     // libmosquitto's first error, this attempt
    int connectionError_ = 0;  // the first error of the connection a call met, this attempt
    EndingThread thread_;
    std::mutex mutex_;
    MqttPushClient* owner_ = nullptr;  // guarded by mutex_
};

MqttPushClient::MqttPushClient(QObject* parent) : QObject(parent) {}

MqttPushClient::~MqttPushClient() { stopNetwork(); }

void MqttPushClient::stopNetwork() {
    if (!network_) return;
    // After this nothing of the network thread reaches this object, nor its delegate: what
    // the thread handed over before and is still on its way is dropped (post()).
    stopped_ = true;
    if (!network_->stop())
        Log::line(QStringLiteral("push: the network thread did not end within %1 ms; it ends "
                                 "on its own")
                      .arg(kStopWaitMs));
    network_.reset();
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
    // The name as it is looked up and as the broker's certificate holds it: in ASCII, an
    // international name in its Punycode form ("xn--fsqu00a.cn"), as the API's names are.
    const QString host = url.host(QUrl::EncodeUnicode);

    initLibrary();
    const QByteArray clientId = registrationId_.toLatin1();
    mosquitto* mosq = mosquitto_new(clientId.constData(), true, nullptr);
    if (!mosq) {
        Log::line(QStringLiteral("push: could not make an MQTT client"));
        return;
    }
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);

    const QString user = settings.pushUser();
    if (!user.isEmpty()) {
        const QByteArray u = user.toUtf8();
        const QByteArray p = settings.pushPassword().toUtf8();
        mosquitto_username_pw_set(mosq, u.constData(), p.isEmpty() ? nullptr : p.constData());
    }
    if (tls) {
        const QString caPath = settings.value(QStringLiteral("pushCaFile"));
        const QString problem = caPath.isEmpty() ? QString() : CaFile::problem(caPath);
        if (!problem.isEmpty()) {
            Log::line(QStringLiteral("push: TLS set-up failed: the CA file \"%1\" (pushCaFile) "
                                     "cannot be used: %2; push is off")
                          .arg(caPath, problem));
            mosquitto_destroy(mosq);
            return;
        }
        const QByteArray caFile = QFile::encodeName(caPath);
        const int rc =
            caFile.isEmpty()
                ? mosquitto_tls_set(mosq, nullptr, "/etc/ssl/certs", nullptr, nullptr, nullptr)
                : mosquitto_tls_set(mosq, caFile.constData(), nullptr, nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            Log::line(QStringLiteral("push: TLS set-up failed: %1; push is off")
                          .arg(QString::fromUtf8(mosquitto_strerror(rc))));
            mosquitto_destroy(mosq);
            return;
        }
    }

    // The network thread connects (and keeps connecting) and ends with the application.
    network_ = std::make_shared<Network>(mosq, host, port, messageTopic_, notificationTopic_, this,
                                         ++generation_);
    Network::start(network_);
    if (!endAsked_) {
        endAsked_ = true;
        Application::shared().atEnd(this, [this] { stopNetwork(); });
    }
    Log::line(QStringLiteral("push: connecting to %1:%2%3")
                  .arg(host, QString::number(port), tls ? QStringLiteral(" (TLS)") : QString()));
}

void MqttPushClient::registerDeviceToken(const QByteArray& deviceToken) {
    deviceToken_ = deviceToken;
    Log::line(QStringLiteral("push: device token received (%1 bytes)").arg(deviceToken.size()));
}

QString MqttPushClient::registrationID() const { return registered_ ? registrationId_ : QString(); }

void MqttPushClient::renewRegistration() {
    const QString id = makeRegistrationId();
    if (!DataDirectory::writeFile(DataDirectory::filePath(kRegistrationFile), id.toLatin1()))
        Log::line(QStringLiteral("push: could not store the registration id"));
    Log::line(QStringLiteral("push: registration renewed"));
    // Without a set-up the next one reads the new id; after the application's end nothing
    // starts again.
    if (!setUp_ || Application::shared().hasEnded()) return;
    const bool wasRunning = network_ != nullptr;
    // The old binding's topics are left first: nothing heard on them reaches the app now.
    stopNetwork();
    registered_ = false;
    registrationId_ = id;
    messageTopic_ = messageTopic(id);
    notificationTopic_ = notificationTopic(id);
    if (!wasRunning) return;  // push is off (no usable broker): it stays off
    stopped_ = false;
    connectToBroker();
}

void MqttPushClient::handleRemoteNotification(const QVariantMap& payload) {
    Log::line(QStringLiteral("push: remote notification handled, content_type %1")
                  .arg(Log::shownField(QStringLiteral("content_type"),
                                       payload.value(QStringLiteral("content_type")).toString())));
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
    Log::line(QStringLiteral("push: %1 received, content_type %2")
                  .arg(isMessage ? QStringLiteral("message") : QStringLiteral("notification"),
                       Log::shownField(QStringLiteral("content_type"),
                                       map.value(QStringLiteral("content_type")).toString())));
    if (isMessage)
        postDidReceiveMessage(map);
    else
        deliverRemoteNotification(map);
}

}  // namespace platform
