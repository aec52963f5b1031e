#pragma once
// A scripted HTTP peer for the application tests, on a free loopback port in the test's
// own thread: it records every request (method, path with query, headers, body, the parts
// of a multipart body) and answers each path with a scripted reply. Replies to a path can
// be held back and released later in any order, or never sent, so tests decide when and
// in which order the app hears back. Requests are answered while the test pumps events
// (AppTestEnv::waitFor).

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QTcpServer;
class QTcpSocket;

class ScriptedService : public QObject {
    Q_OBJECT
  public:
    struct Part {
        QString name, fileName, contentType;
        QByteArray data;
    };
    struct Request {
        QString method;
        QString path;                    // with the query
        QMap<QString, QString> headers;  // names in lower case
        QByteArray body;
        QList<Part> parts;
        QJsonObject json() const;
        QString route() const { return path.section(QLatin1Char('?'), 0, 0); }
        QString field(const QString& name) const;  // a multipart text field
    };
    struct Reply {
        int status = 200;
        QByteArray body = "{\"state\":0}";
        QByteArray contentType = "application/json";
    };
    using Responder = std::function<Reply(const Request&)>;

    ScriptedService();
    ~ScriptedService() override;
    bool start();
    QString baseUrl() const;

    // The reply for every request to `route` (the path without the query).
    void script(const QString& route, Responder responder);
    void script(const QString& route, const QJsonObject& body, int status = 200);
    // Replies to `route` wait until released (or forever).
    void hold(const QString& route, bool on = true);
    // Sets a "JSESSIONID" cookie with every reply.
    void setSessionCookie(const QString& value) { cookie_ = value; }

    QList<Request> requests(const QString& route = QString()) const;
    int count(const QString& route) const { return int(requests(route).size()); }
    int heldCount() const { return int(held_.size()); }
    const Request& held(int index) const { return held_[index].request; }
    // Sends the held reply at `index` (indexes of the replies still held).
    void release(int index);
    // Answers a held request with a failure the app cannot read (502, an HTML body).
    void fail(int index);

  private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
    };
    struct Held {
        QPointer<QTcpSocket> socket;
        Request request;
    };
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    static void parseMultipart(Request& request);

    QTcpServer* server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QHash<QString, Responder> responders_;
    QHash<QString, bool> holding_;
    QList<Request> log_;
    QList<Held> held_;
    QString cookie_;
};
