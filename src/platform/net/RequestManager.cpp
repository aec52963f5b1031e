#include "platform/net/RequestManager.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QRandomGenerator>
#include <QNetworkCookieJar>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/app/Application.h"
#include "platform/app/Worker.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/net/Session.h"
#include "platform/settings/AppInfo.h"
#include "platform/store/CookieStore.h"

namespace platform {

namespace {

QString toAscii(const QString& text) {
    QString out;
    for (QChar c : text.normalized(QString::NormalizationForm_KD)) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) out += c;
    }
    return out;
}

QJsonValue withoutNulls(const QJsonValue& value) {
    if (value.isObject()) {
        QJsonObject in = value.toObject(), out;
        for (auto it = in.begin(); it != in.end(); ++it) {
            if (it.value().isNull()) continue;
            out.insert(it.key(), withoutNulls(it.value()));
        }
        return out;
    }
    if (value.isArray()) {
        QJsonArray in = value.toArray(), out;
        for (const QJsonValue& v : in) out.append(withoutNulls(v));
        return out;
    }
    return value;
}

// The body of a request that changes something: read once, front to back. Qt sends a
// request again only when it can read its body from the start a second time; this one says
// it cannot (sequential, no reset), so Qt ends the reply with ContentReSendError instead.
class OnceBody : public QIODevice {
  public:
    explicit OnceBody(QByteArray bytes) : bytes_(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override {
        return bytes_.size() - read_ + QIODevice::bytesAvailable();
    }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = std::min<qint64>(maxSize, bytes_.size() - read_);
        if (n <= 0) return read_ >= bytes_.size() ? -1 : 0;
        std::memcpy(data, bytes_.constData() + read_, size_t(n));
        read_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray bytes_;
    qint64 read_ = 0;
};

// A multipart/form-data body: each part with its disposition (and content type), then the
// closing boundary. The boundary is random, as long as any client's.
QByteArray formBody(const QList<FormPart>& parts, const QByteArray& boundary) {
    QByteArray out;
    for (const FormPart& p : parts) {
        QByteArray disposition = "form-data; name=\"" + p.name.toUtf8() + '"';
        if (!p.fileName.isNull()) {
            QString safeName = p.fileName;
            safeName.replace('"', '_').replace('\r', '_').replace('\n', '_');
            disposition += "; filename=\"" + safeName.toUtf8() + '"';
        }
        out += "--" + boundary + "\r\nContent-Disposition: " + disposition + "\r\n";
        if (!p.contentType.isEmpty()) out += "Content-Type: " + p.contentType.toUtf8() + "\r\n";
        out += "\r\n";
        out += p.value;
        out += "\r\n";
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

}  // namespace

namespace {
std::atomic<int> g_allInFlight{0};
}  // namespace

int RequestManager::allInFlight() { return g_allInFlight.load(); }

QString urlValue(const QString& value) {
    if (value.isNull()) return QStringLiteral("(null)");
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

RequestManager::RequestManager(QObject* parent) : QObject(parent) {}

RequestManager::~RequestManager() {
    going_ = true;
    for (const QPointer<QNetworkReply>& reply : std::exchange(reads_, {}))
        if (reply && reply->isRunning()) reply->abort();
}

RequestManager* RequestManager::jsonManager(QObject* owner) {
    auto* manager = new RequestManager(owner);
    manager->setRequestHeader("Content-Type", "application/json");
    return manager;
}

namespace {
QNetworkAccessManager* makeNetwork() {
    auto* nam = new QNetworkAccessManager();
    nam->setCookieJar(CookieStore::shared().jar());
    // The jar belongs to the store, which outlives every manager.
    CookieStore::shared().jar()->setParent(&CookieStore::shared());
    nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    return nam;
}

// The access managers: those of reads and pictures, made on first use, and one for each
// change in flight. Each keeps a thread of its own for its connections, so they end with the
// application: requests in flight are aborted (their routines run on a later turn, as
// failures), then each manager is destroyed, which stops that thread and waits for it. After
// the end there is no manager: requests fail.
struct Networks {
    QNetworkAccessManager* api = nullptr;
    QNetworkAccessManager* pictures = nullptr;
    QList<QPointer<QNetworkAccessManager>> changes;  // gone once their change has finished
    bool ended = false;
};

Networks& networks() {
    static Networks made;
    return made;
}

void endNetworks() {
    Networks& n = networks();
    n.ended = true;
    QList<QNetworkAccessManager*> all{std::exchange(n.api, nullptr),
                                      std::exchange(n.pictures, nullptr)};
    for (const QPointer<QNetworkAccessManager>& nam : std::exchange(n.changes, {})) all << nam;
    for (QNetworkAccessManager* nam : all) {
        if (!nam) continue;
        for (QNetworkReply* reply : nam->findChildren<QNetworkReply*>()) reply->abort();
        // Bounded by Qt: the manager waits at most 5 s for its connection thread to end, then
        // lets it end on its own.
        delete nam;
    }
}

void hookEnd() {
    static const bool hooked = [] {
        Application::shared().atEnd(nullptr, endNetworks);
        return true;
    }();
    Q_UNUSED(hooked);
}

QNetworkAccessManager* managerIn(QNetworkAccessManager*& slot) {
    Networks& n = networks();
    if (n.ended) return nullptr;
    if (!slot) {
        hookEnd();
        slot = makeNetwork();
    }
    return slot;
}

// An access manager of its own for one change, so that the change goes on a connection made
// for it alone. Qt keeps a connection open after an answer unless the answer says it closes;
// the request's own "Connection: close" does not count. A server may close all the same
// without saying so, and Qt would then write the next change on a connection the server is
// closing, where it is lost before any answer. The manager goes once the change has finished,
// and its connection with it, whatever the answer said.
QNetworkAccessManager* changeNetwork() {
    Networks& n = networks();
    if (n.ended) return nullptr;
    hookEnd();
    n.changes.removeIf([](const QPointer<QNetworkAccessManager>& nam) { return nam.isNull(); });
    QNetworkAccessManager* nam = makeNetwork();
    n.changes << nam;
    return nam;
}

// Large replies are parsed off the main thread.
Worker& replyParser() {
    static Worker* worker = new Worker(QStringLiteral("reply parser"));
    return *worker;
}
}  // namespace

QNetworkAccessManager* RequestManager::network() { return managerIn(networks().api); }

// Each access manager keeps its own connections to a host (six at most), so pictures
// waiting on a slow server leave the API's connections free.
QNetworkAccessManager* RequestManager::pictureNetwork() { return managerIn(networks().pictures); }

QString RequestManager::acceptLanguage() {
    QStringList parts;
    const QStringList langs = AppInfo::preferredLanguages();
    for (int i = 0; i < langs.size() && i < 6; ++i) {
        const double q = 1.0 - 0.1 * i;
        parts << QString::asprintf("%s;q=%0.1g", langs[i].toUtf8().constData(), q);
    }
    return parts.join(", ");
}

QString RequestManager::userAgent() {
    const QString ua = QString::asprintf(
        "%s/%s (%s; iOS %s; Scale/%0.2f)", AppInfo::executableName().toUtf8().constData(),
        AppInfo::shortVersion().toUtf8().constData(), AppInfo::deviceModel().toUtf8().constData(),
        AppInfo::systemVersion().toUtf8().constData(), AppInfo::screenScale());
    return toAscii(ua);
}

void RequestManager::setRequestHeader(const QString& name, const QString& value) {
    headers_.insert(name, value);
}

bool RequestManager::acceptReply(int status, const QByteArray& contentType, const QByteArray& body,
                                 bool dropNulls, QJsonValue* parsed, NetError* error) {
    if (status < 200 || status > 299) {
        *error = NetError{
            status, QStringLiteral("Request failed: status code %1").arg(status), {}, false};
        return false;
    }
    const QByteArray mime = contentType.split(';').first().trimmed().toLower();
    if (mime != "application/json" && mime != "text/json" && mime != "text/javascript") {
        *error = NetError{status,
                          QStringLiteral("Request failed: unacceptable content-type: %1")
                              .arg(QString::fromLatin1(mime)),
                          {},
                          false};
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || doc.isNull()) {
        *error =
            NetError{status,
                     QStringLiteral("JSON text did not parse: %1").arg(parseError.errorString()),
                     {},
                     false};
        return false;
    }
    QJsonValue value = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    *parsed = dropNulls ? withoutNulls(value) : value;
    return true;
}

void RequestManager::addHeaders(QNetworkRequest& request, bool withContentType) const {
    for (auto it = headers_.begin(); it != headers_.end(); ++it)
        if (withContentType || it.key().compare("Content-Type", Qt::CaseInsensitive) != 0)
            request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    request.setRawHeader("Accept-Language", acceptLanguage().toUtf8());
    request.setRawHeader("User-Agent", userAgent().toUtf8());
}

namespace {
RequestManager::ChangeObserver& changeObserver() {
    static RequestManager::ChangeObserver observer;
    return observer;
}
}  // namespace

void RequestManager::setChangeObserver(ChangeObserver observer) {
    changeObserver() = std::move(observer);
}

QNetworkReply* RequestManager::sendOnce(QNetworkRequest request, const QByteArray& verb,
                                        const QByteArray& body) {
    if (const ChangeObserver& observer = changeObserver())
        observer(QString::fromLatin1(verb), request.url().toString());
    QNetworkAccessManager* nam = changeNetwork();
    if (!nam) return nullptr;
    // The length is known, so Qt takes the body as it is, without a copy it could read again.
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    // A connection of its own, closed after its answer: by the server, as asked, or else by
    // this side when its manager goes. No kept connection is ever idle for the server to close
    // under it.
    request.setRawHeader("Connection", "close");
    auto* device = new OnceBody(body);
    QNetworkReply* reply =
        verb == "POST" ? nam->post(request, device) : nam->sendCustomRequest(request, verb, device);
    device->setParent(reply);
    reply->setProperty("change", true);
    // The reply is the manager's child: it goes with the manager, after its routines ran.
    connect(reply, &QNetworkReply::finished, nam, &QObject::deleteLater);
    return reply;
}

void RequestManager::GET(const QString& url, Success success, Failure failure) {
    // Every request to the API carries the manager's headers, "Content-Type" included.
    QNetworkRequest request{QUrl(url, QUrl::TolerantMode)};
    addHeaders(request, true);
    Log::line(QStringLiteral("GET %1").arg(Log::shownUrl(url)));
    QNetworkAccessManager* nam = network();
    watch(nam ? nam->get(request) : nullptr, "GET " + Log::shownPath(url),
          timeoutMs_ > 0 ? timeoutMs_ : kTimeoutMs, std::move(success), std::move(failure));
}

void RequestManager::GETChange(const QString& url, Success success, Failure failure) {
    QNetworkRequest request{QUrl(url, QUrl::TolerantMode)};
    addHeaders(request, true);
    Log::line(QStringLiteral("GET %1").arg(Log::shownUrl(url)));
    watch(sendOnce(request, "GET", QByteArray()), "GET " + Log::shownPath(url),
          timeoutMs_ > 0 ? timeoutMs_ : kTimeoutMs, std::move(success), std::move(failure));
}

void RequestManager::POST(const QString& url, const QJsonObject& body, Success success,
                          Failure failure) {
    QNetworkRequest request{QUrl(url, QUrl::TolerantMode)};
    addHeaders(request, true);
    if (!headers_.contains("Content-Type"))
        request.setRawHeader("Content-Type", "application/json");
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    Log::line(QStringLiteral("POST %1 %2").arg(Log::shownUrl(url), Log::shown(body)));
    watch(sendOnce(request, "POST", bytes), "POST " + Log::shownPath(url),
          timeoutMs_ > 0 ? timeoutMs_ : kTimeoutMs, std::move(success), std::move(failure));
}

void RequestManager::POSTMultipart(const QString& url, const QList<FormPart>& parts,
                                   Success success, Failure failure) {
    QStringList described;
    for (const FormPart& p : parts) {
        if (!p.fileName.isNull())
            described << QStringLiteral("%1=<file, %2 bytes>").arg(p.name).arg(p.value.size());
        else
            described << QStringLiteral("%1=%2").arg(
                p.name, Log::shownField(p.name, QString::fromUtf8(p.value)));
    }
    QByteArray boundary = "boundary_.oOo._";
    for (int i = 0; i < 4; ++i)
        boundary +=
            QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
    QNetworkRequest request{QUrl(url, QUrl::TolerantMode)};
    addHeaders(request, false);
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=\"" + boundary + '"');
    request.setRawHeader("MIME-Version", "1.0");
    Log::line(QStringLiteral("POST %1 multipart %2").arg(Log::shownUrl(url), described.join(", ")));
    watch(sendOnce(request, "POST", formBody(parts, boundary)), "POST " + Log::shownPath(url),
          timeoutMs_ > 0 ? timeoutMs_ : kUploadTimeoutMs, std::move(success), std::move(failure));
}

void RequestManager::limitTime(QNetworkReply* reply, qint64 ms) {
    auto* timeLimit = new Timer(reply);
    timeLimit->start(ms, false, [reply] {
        if (reply->isFinished()) return;
        reply->setProperty("timedOut", true);
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, timeLimit, &Timer::stop);
}

bool RequestManager::timedOut(const QNetworkReply* reply) {
    return reply->property("timedOut").toBool();
}

void RequestManager::watch(QNetworkReply* reply, const QString& label, qint64 timeoutMs,
                           Success success, Failure failure) {
    ++inFlight_;
    ++g_allInFlight;
    QPointer<RequestManager> self(this);
    // The session the request is sent in: its reply acts for no later one.
    const quint64 session = Session::shared().current();
    // Runs on the main thread with the checked reply and its log line.
    auto deliver = [=](bool ok, const QJsonValue& parsed, const NetError& error,
                       const QString& logged) {
        // Counted down once the reply has been handled (below), or at once when the screen
        // went away and nobody is left to handle it.
        struct Done {
            ~Done() { --g_allInFlight; }
        } done;
        if (!self || self->going_) return;
        --self->inFlight_;
        if (!Session::shared().isCurrent(session)) {
            Log::line(
                QStringLiteral("%1 reply dropped: sent in a session that has ended").arg(label));
            return;
        }
        if (ok) {
            Log::line(logged);
            if (success) success(parsed);
        } else {
            Log::line(QStringLiteral("%1 failed: %2").arg(label, error.text));
            if (failure) failure(error);
        }
    };
    if (!reply) {
        // The application has ended: nothing is sent. The failure goes through the application
        // object, not this manager: a manager deleted before the next turn would drop it, and
        // the request would never be counted down.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [deliver] {
                deliver(false, QJsonValue(),
                        NetError{0, QStringLiteral("the application has ended"), {}, false},
                        QString());
            },
            Qt::QueuedConnection);
        return;
    }
    if (reply->operation() == QNetworkAccessManager::GetOperation) reads_ << reply;
    const bool dropNulls = dropNulls_;
    // A reply larger than any the API gives is refused before it is read whole.
    auto tooLarge = std::make_shared<bool>(false);
    // (What arrives and what it decompresses to are both counted.)
    const qint64 limit = maxReplyBytes_;
    auto refuseOverLimit = [reply, tooLarge, limit](qint64 received, qint64 total) {
        if (*tooLarge || (received <= limit && total <= limit)) return;
        *tooLarge = true;
        reply->abort();
    };
    connect(reply, &QNetworkReply::downloadProgress, reply, refuseOverLimit);
    connect(reply, &QIODevice::readyRead, reply,
            [reply, refuseOverLimit] { refuseOverLimit(reply->bytesAvailable(), 0); });
    limitTime(reply, timeoutMs);
    connect(reply, &QNetworkReply::finished, reply, [=] {
        reply->deleteLater();
        if (self) self->reads_.removeAll(reply);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool refused = *tooLarge;
        const QByteArray body = !refused && reply->isOpen() ? reply->readAll() : QByteArray();
        const QByteArray contentType =
            reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        const bool noReply = reply->error() != QNetworkReply::NoError && status == 0;
        const QString errorText = reply->errorString();
        const bool timedOut = RequestManager::timedOut(reply);
        // A request that changes something whose connection ended before any answer: the
        // service may have carried it out.
        const bool answerLost = noReply && !timedOut && reply->property("change").toBool() &&
                                (reply->error() == QNetworkReply::RemoteHostClosedError ||
                                 reply->error() == QNetworkReply::ContentReSendError ||
                                 reply->error() == QNetworkReply::ProxyConnectionClosedError);

        auto handle = [=] {
            if (refused) {
                deliver(false, QJsonValue(),
                        NetError{status,
                                 QStringLiteral("Request failed: the reply is larger than %1 bytes")
                                     .arg(limit),
                                 {},
                                 false},
                        QString());
                return;
            }
            // Given up while its reply was still coming: what came of it is not the reply.
            if (noReply || timedOut) {
                NetError error{0, errorText, {}, timedOut};
                if (timedOut) error.text = QStringLiteral("timed out");
                if (answerLost) {
                    error.answerLost = true;
                    error.text = QStringLiteral("answer lost; not sent again");
                }
                deliver(false, QJsonValue(), error, QString());
                return;
            }
            // The log shows the reply from the value it was parsed to (its keys and structure,
            // the values of safe keys), written where it was parsed: on the worker for a large
            // body. The walk stops at the line's bound.
            auto check = [=](QJsonValue* parsed, NetError* error, QString* logged) {
                const bool ok = acceptReply(status, contentType, body, dropNulls, parsed, error);
                if (!ok) error->body = body;
                // On the parser, once the application is ending, the body is not masked for a
                // reply nobody will read: it fails as one dropped at the end does.
                if (ok && Worker::stopRequested()) {
                    *error =
                        NetError{status, QStringLiteral("the application has ended"), {}, false};
                    return false;
                }
                if (ok)
                    *logged = QStringLiteral("%1 -> %2 %3")
                                  .arg(label, QString::number(status),
                                       Log::shown(*parsed, kLoggedReplyChars));
                return ok;
            };
            if (body.size() < kParseOffThreadBytes) {
                QJsonValue parsed;
                NetError error;
                QString logged;
                const bool ok = check(&parsed, &error, &logged);
                deliver(ok, parsed, error, logged);
                return;
            }
            // A large body is parsed on a worker thread, as the platform's client does, and
            // handed back to the main thread.
            replyParser().start(
                [check, deliver]() -> Worker::Result {
                    QJsonValue parsed;
                    NetError error;
                    QString logged;
                    const bool ok = check(&parsed, &error, &logged);
                    return [=] { deliver(ok, parsed, error, logged); };
                },
                [deliver, status] {
                    deliver(
                        false, QJsonValue(),
                        NetError{status, QStringLiteral("the application has ended"), {}, false},
                        QString());
                });
        };
        // Aborted at the application's end: the routines run on a later turn, as any reply's
        // do, not while the application ends.
        if (networks().ended)
            QMetaObject::invokeMethod(QCoreApplication::instance(), handle, Qt::QueuedConnection);
        else
            handle();
    });
}

}  // namespace platform
