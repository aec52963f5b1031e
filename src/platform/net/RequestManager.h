#pragma once
// The HTTP client of the app's screens. A screen creates its managers on first use and
// keeps them; every request carries the default headers, bodies are JSON objects, and a
// reply reaches the success routine only with a 2xx status, a JSON content type and a
// JSON body (object or array). Everything else goes to the failure routine. Both
// routines run on the main thread. Requests and replies are logged as the log shows values:
// method, address and path, status, and the bodies' keys with only safe keys' values.

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <algorithm>
#include <functional>

#include "platform/log/Log.h"

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace platform {

struct NetError {
    int httpStatus = 0;  // 0 when no HTTP reply came back
    QString text;
    QByteArray body;          // the reply's body when one came back (an API's error reply)
    bool timedOut = false;    // no reply within the manager's time limit
    bool answerLost = false;  // the connection ended before any answer: the service may have
                              // carried the request out (a request that changes something is
                              // never sent again on its own)
    // The request may or may not have been carried out at the service.
    bool outcomeUnknown() const { return timedOut || answerLost; }
};

struct FormPart {
    QString name;         // form field name, e.g. "path" or "file0"
    QByteArray value;     // text of a form field, or the bytes of a file
    QString fileName;     // set for file parts
    QString contentType;  // set for file parts, e.g. "image/png"
};

class RequestManager : public QObject {
    Q_OBJECT
  public:
    using Success = std::function<void(const QJsonValue& reply)>;
    using Failure = std::function<void(const NetError& error)>;
    // Bodies at least this large are parsed on a worker thread.
    static constexpr qsizetype kParseOffThreadBytes = 256 * 1024;
    // Replies larger than this are refused (failure routine) before they are parsed.
    static constexpr qint64 kMaxReplyBytes = 64 * 1024 * 1024;
    // How much of a reply the log shows (as Log::shown() writes it).
    static constexpr qsizetype kLoggedReplyChars = Log::kShownChars;

    explicit RequestManager(QObject* parent = nullptr);
    // The manager goes with its screen: nobody is left to read what its GETs bring, so they
    // are aborted (counted down at once; no routine runs). What a POST sends is the
    // courier's doing and still goes to the service; its reply, when it comes, goes nowhere.
    ~RequestManager() override;

    // A manager as the screens make it: JSON request bodies, "Content-Type" "application/json"
    // on every request (GET included).
    static RequestManager* jsonManager(QObject* owner);

    void setRequestHeader(const QString& name, const QString& value);
    // The reply reader drops dictionary keys whose value is null (recursively).
    void setRemovesKeysWithNullValues(bool on) { dropNulls_ = on; }
    // Every request ends. One that has not been answered within its time on the app's clock
    // is given up (aborted): it fails with timedOut set, and its failure routine runs as for
    // any failure (the screen hides its progress overlay, logs, warns). A JSON request has
    // the request watchdog's 30 s; an upload, whose photos take their time on a phone's
    // uplink, the 60 s of the longest watchdog around one. The time runs from the send, and
    // its timer goes with the reply, so a request answered leaves nothing to wake the app.
    static constexpr qint64 kTimeoutMs = 30 * 1000;
    static constexpr qint64 kUploadTimeoutMs = 60 * 1000;
    // A need that wants its answer sooner (the map kit's routes) sets a shorter time for
    // every request of its manager; 0 or less gives back the times above. There is no
    // "never".
    void setTimeoutMs(qint64 ms) { timeoutMs_ = std::max<qint64>(ms, 0); }
    // Refuses replies larger than `bytes` (at most kMaxReplyBytes) before they are parsed:
    // for a need whose replies are known to be small, so that their parsed form stays small.
    void setMaxReplyBytes(qint64 bytes) { maxReplyBytes_ = std::min(bytes, kMaxReplyBytes); }

    // A request that changes something at the service (every POST and upload, and the GETs
    // that issue a code, grab, refuse or take: GETChange) reaches the network once per call:
    // the HTTP stack never sends it again on its own. Its body is one that cannot be read
    // twice, so where Qt would send it again (the connection closed or reset before the
    // answer) the reply ends instead, and the failure routine runs with answerLost set
    // ("answer lost; not sent again" in the log). Each goes on a connection made for it
    // alone ("Connection: close", on an access manager of its own that goes once the change
    // has finished), so it is never written to a kept connection that the server closed or is
    // closing, whether or not the server's answer said it would close (the race a second
    // sending used to hide). Reads (GET) are sent again by Qt as it sees fit.
    void GET(const QString& url, Success success, Failure failure);
    void GETChange(const QString& url, Success success, Failure failure);
    void POST(const QString& url, const QJsonObject& body, Success success, Failure failure);
    void POSTMultipart(const QString& url, const QList<FormPart>& parts, Success success,
                       Failure failure);

    // Told of every request that changes something as it is sent, with its method and URL:
    // the app checks each against its list of changes. One observer for the process; none
    // by default.
    using ChangeObserver = std::function<void(const QString& method, const QString& url)>;
    static void setChangeObserver(ChangeObserver observer);

    // A request belongs to the session it was sent in (platform::Session): once that session
    // has ended, its reply, success or failure, runs no routine; it is logged by its kind and
    // dropped.

    int inFlight() const { return inFlight_; }
    // Requests of every manager that have been sent and not yet answered (or failed), also
    // of managers that are gone: 0 means every reply has been handled.
    static int allInFlight();

    // The shared access manager of reads (one cookie jar for all screens).
    static QNetworkAccessManager* network();
    // The access manager of pictures (images, map tiles): the same cookie jar, connections
    // of its own, so that pictures never hold the connections the API's requests wait for.
    static QNetworkAccessManager* pictureNetwork();
    // Each change has an access manager of its own (the same cookie jar), made when it is
    // sent and gone once it has finished.
    // The managers end with the application (Application::end): their requests in flight
    // are aborted and fail on a later turn, their connection thread is stopped and waited
    // for, and after that all are null: a request then fails on a later turn, unsent.
    // "Accept-Language" and "User-Agent" as the platform's client writes them.
    static QString acceptLanguage();
    static QString userAgent();

    // Gives `reply` `ms` of the app's clock to be answered; then it is aborted, and
    // timedOut(reply) says so. The timer is the reply's: stopped once it is answered, gone
    // with it. (The pictures' downloads take their time from here too.)
    static void limitTime(QNetworkReply* reply, qint64 ms);
    static bool timedOut(const QNetworkReply* reply);

    // Checks a finished reply: status, content type, JSON body. Exposed for tests.
    static bool acceptReply(int status, const QByteArray& contentType, const QByteArray& body,
                            bool dropNulls, QJsonValue* parsed, NetError* error);

  private:
    // The headers every request of this manager carries.
    void addHeaders(QNetworkRequest& request, bool withContentType) const;
    // Sends a request that changes something, once, with `body` (may be empty).
    QNetworkReply* sendOnce(QNetworkRequest request, const QByteArray& verb,
                            const QByteArray& body);
    void watch(QNetworkReply* reply, const QString& label, qint64 timeoutMs, Success success,
               Failure failure);
    QHash<QString, QString> headers_;
    bool dropNulls_ = false;
    qint64 timeoutMs_ = 0;  // 0: kTimeoutMs, or kUploadTimeoutMs for an upload
    qint64 maxReplyBytes_ = kMaxReplyBytes;
    int inFlight_ = 0;
    QList<QPointer<QNetworkReply>> reads_;  // GETs in flight
    bool going_ = false;
};

// A query value as it goes into a URL: percent-encoded; an absent (null) text is "(null)".
QString urlValue(const QString& value);

}  // namespace platform
