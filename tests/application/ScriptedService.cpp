/*
 * Serves HTTP/1.1 on a loopback port and records what it receives. Each socket's bytes gather in a
 * per-socket buffer. readFrom cuts whole requests out of that buffer using the blank line and
 * Content-Length, parses any multipart body, logs the request, and either answers it at once or
 * parks it in held_. answer looks up the responder by route, falls back to a default Reply, and
 * writes a keep-alive response with an optional session cookie. release and fail take a held
 * request out by index and answer it normally or with a 502 page.
 */
#include "ScriptedService.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

// A body that is empty, malformed or a JSON array gives an empty object, because object() only
// returns content for an object document.
QJsonObject ScriptedService::Request::json() const {
    return QJsonDocument::fromJson(body).object();
}

// Returns the first part with that name that had no filename attribute, so file uploads sharing
// the name are skipped; a null QString when nothing matches.
QString ScriptedService::Request::field(const QString& name) const {
    for (const Part& p : parts)
        if (p.name == name && p.fileName.isNull()) return QString::fromUtf8(p.data);
    return QString();
}

// The server is a child of this object and goes with it. The handler drains every pending
// connection, because one newConnection signal can stand for several sockets.
ScriptedService::ScriptedService() : server_(new QTcpServer(this)) {
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QObject::destroyed, this, [this, socket] { buffers_.remove(socket); });
        }
    });
}

ScriptedService::~ScriptedService() = default;

// Port 0 lets the system choose a free port, which baseUrl reads back, so start must come before
// baseUrl.
bool ScriptedService::start() { return server_->listen(QHostAddress::LocalHost, 0); }

QString ScriptedService::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(server_->serverPort());
}

// Replaces any earlier responder for the route; a route matches only the exact path without its
// query.
void ScriptedService::script(const QString& route, Responder responder) {
    responders_[route] = std::move(responder);
}

// The JSON is serialised once, and every request to the route gets the same bytes; a status of 300
// or more is sent with the reason Error.
void ScriptedService::script(const QString& route, const QJsonObject& body, int status) {
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    script(route, [bytes, status](const Request&) {
        Reply reply;
        reply.status = status;
        reply.body = bytes;
        return reply;
    });
}

// Holding is checked when each request is parsed, so switching it off affects only later requests;
// requests already held stay until release or fail.
void ScriptedService::hold(const QString& route, bool on) { holding_[route] = on; }

// An empty route returns the whole log in arrival order.
QList<ScriptedService::Request> ScriptedService::requests(const QString& route) const {
    if (route.isEmpty()) return log_;
    QList<Request> out;
    for (const Request& r : log_)
        if (r.route() == route) out << r;
    return out;
}

// Loops because one read can carry several requests, and returns as soon as the header block or
// the body is incomplete, leaving the bytes for the next readyRead; the headers are parsed again
// on that attempt. Example: a header block ending at offset 100 with Content-Length 20 needs 124
// buffered bytes before the request is taken.
void ScriptedService::readFrom(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        // Splitting on LF leaves a CR at the end of each line; trimmed removes it from the request
        // line and from header names and values.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = QString::fromLatin1(first.value(0));
        request.path = QString::fromUtf8(first.value(1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0) continue;
            // Names are lower-cased so the lookups below find content-length and content-type
            // whatever the client's casing; a repeated header keeps its last value.
            request.headers.insert(QString::fromLatin1(lines[i].left(colon).trimmed().toLower()),
                                   QString::fromUtf8(lines[i].mid(colon + 1).trimmed()));
        }
        // A missing or non-numeric length reads as 0, giving a request with no body.
        const qsizetype length =
            request.headers.value(QStringLiteral("content-length")).toLongLong();
        if (buffer.size() < end + 4 + length) return;
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        parseMultipart(request);
        log_ << request;
        // Held entries keep a QPointer, so a socket destroyed meanwhile reads as null when the
        // request is released.
        if (holding_.value(request.route()))
            held_ << Held{socket, request};
        else
            answer(socket, request);
    }
}

// An unscripted route gets the default Reply: status 200 with the body {"state":0} as
// application/json.
void ScriptedService::answer(QTcpSocket* socket, const Request& request) {
    if (!socket) return;
    Reply reply;
    if (auto it = responders_.find(request.route()); it != responders_.end())
        reply = it.value()(request);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) +
                      (reply.status < 300 ? " OK" : " Error") + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (!cookie_.isEmpty()) head += "Set-Cookie: JSESSIONID=" + cookie_.toUtf8() + "; Path=/\r\n";
    head += "Connection: keep-alive\r\n\r\n";
    // The connection stays open, so the same socket can carry the client's next request.
    socket->write(head + reply.body);
    socket->flush();
}

// Indexes are positions in held_ as it is now; each release shifts later entries down, so
// releasing every held reply in turn means calling release(0) repeatedly.
void ScriptedService::release(int index) {
    if (index < 0 || index >= held_.size()) return;
    const Held h = held_.takeAt(index);
    answer(h.socket, h.request);
}

// The entry is removed even when its socket has gone, so a valid index always shrinks held_.
void ScriptedService::fail(int index) {
    if (index < 0 || index >= held_.size()) return;
    const Held h = held_.takeAt(index);
    if (!h.socket) return;
    const QByteArray body = "<html>bad gateway</html>";
    h.socket->write("HTTP/1.1 502 Bad Gateway\r\nContent-Type: text/html\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\n\r\n" + body);
    h.socket->flush();
}

// Only multipart/form-data is parsed. A part starts after a delimiter and its CRLF, its headers
// end at a blank line, and its data runs to the CRLF before the next delimiter. A delimiter
// followed by -- ends the body. A part with no header end or no following delimiter stops the
// parse, and the parts found so far are kept.
void ScriptedService::parseMultipart(Request& request) {
    const QString type = request.headers.value(QStringLiteral("content-type"));
    if (!type.startsWith(QLatin1String("multipart/form-data"))) return;
    QString boundary = type.section(QStringLiteral("boundary="), 1).trimmed();
    // A quoted boundary loses its first and last characters, which are the quotes.
    if (boundary.startsWith(QLatin1Char('"'))) boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary.toLatin1();
    const QByteArray& body = request.body;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        at += delimiter.size();
        if (body.mid(at, 2) == "--") break;
        at += 2;  // CRLF
        const qsizetype headEnd = body.indexOf("\r\n\r\n", at);
        const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd);
        if (headEnd < 0 || next < 0) break;
        Part part;
        for (const QByteArray& line : body.mid(at, headEnd - at).split('\n')) {
            const QString text = QString::fromUtf8(line.trimmed());
            if (text.startsWith(QLatin1String("Content-Type:"), Qt::CaseInsensitive)) {
                part.contentType = text.section(QLatin1Char(':'), 1).trimmed();
            } else if (text.startsWith(QLatin1String("Content-Disposition:"),
                                       Qt::CaseInsensitive)) {
                for (const QString& item : text.split(QLatin1Char(';'))) {
                    const QString t = item.trimmed();
                    // Drops the first and last characters after the equals sign, so name="x" gives
                    // x.
                    auto value = [&t] {
                        QString v = t.section(QLatin1Char('='), 1);
                        return v.mid(1, v.size() - 2);
                    };
                    // filename= never also matches name=, because each item is tested from its
                    // start.
                    if (t.startsWith(QLatin1String("name="))) part.name = value();
                    if (t.startsWith(QLatin1String("filename="))) part.fileName = value();
                }
            }
        }
        part.data = body.mid(headEnd + 4, next - headEnd - 4);
        request.parts << part;
        // Steps past the CRLF so that the next search lands on the delimiter itself.
        at = next + 2;
    }
}
