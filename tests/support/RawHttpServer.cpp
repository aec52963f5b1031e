/*
 * Accepts loopback connections and adopts each socket as a child. On every readyRead it appends
 * the new bytes to that socket's pending buffer until a whole request is there: the head, a blank
 * line, then Content-Length bytes of body. Each complete request is counted and recorded, then
 * ended according to the current ending_. Per-connection state lives in dynamic properties on the
 * socket, so no map of connections is kept, and a socket deletes itself once disconnected.
 */
#include "support/RawHttpServer.h"

#include <sys/socket.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "platform/clock/Clock.h"

namespace {
// What a connection has received and not yet taken as a request.
const char* kPending = "rawHttpPending";
// Set on a connection whose answer did not say it closes, which the server closes as soon as
// anything more comes on it.
const char* kClosing = "rawHttpClosing";
}  // namespace

RawHttpServer::RawHttpServer() : server_(new QTcpServer(this)) {
    // No port given: listen picks a free one, and listening() reports whether it succeeded.
    server_->listen(QHostAddress::LocalHost);
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) take(socket);
    });
}

RawHttpServer::~RawHttpServer() {
    // Open connections are aborted before the server goes; as children, the sockets are then
    // deleted with it.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) socket->abort();
}

bool RawHttpServer::listening() const { return server_->isListening(); }

QString RawHttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(server_->serverPort());
}

void RawHttpServer::take(QTcpSocket* socket) {
    // Reparenting keeps the socket alive until it disconnects or the server is destroyed.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { received(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void RawHttpServer::received(QTcpSocket* socket) {
    if (socket->property(kClosing).toBool()) {
        // What comes now crosses the server's close: lost with the connection.
        socket->abort();
        return;
    }
    // Bytes may arrive in pieces, so the buffer grows across readyRead calls until the head's end
    // is found.
    QByteArray pending = socket->property(kPending).toByteArray() + socket->readAll();
    socket->setProperty(kPending, pending);
    const qsizetype headEnd = pending.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    const QByteArray head = pending.left(headEnd);
    qsizetype length = 0;
    // Names match case-insensitively, and a head without the header means no body. Example:
    // "Content-Length: 12\r" minus its first 15 characters is " 12\r", trimmed to 12.
    for (const QByteArray& line : head.split('\n'))
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(int(sizeof("content-length:")) - 1).trimmed().toLongLong();
    // Example: a head ending at offset 100 with Content-Length 12 needs 116 bytes: 100, the 4 of
    // CRLFCRLF, then 12 of body.
    if (pending.size() < headEnd + 4 + length) return;
    socket->setProperty(kPending, QByteArray());
    ++count_;
    // The first line, up to the first CRLF, such as "POST /path HTTP/1.1".
    lastLine_ = head.left(head.indexOf("\r\n"));
    lines_ << lastLine_;
    lastBody_ = pending.mid(headEnd + 4, length);

    switch (ending_) {
        case Ending::Answer:
        case Ending::AnswerUnannounced:
        case Ending::AnswerUnannouncedClosing: {
            const QByteArray body = R"({"state":0})";
            const QByteArray close =
                ending_ == Ending::Answer ? "Connection: close\r\n" : QByteArray();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n" + close + "\r\n" + body);
            // AnswerUnannouncedClosing leaves the connection open but marks it, so the next bytes
            // on it are aborted at the top of received, uncounted.
            if (ending_ == Ending::AnswerUnannouncedClosing)
                socket->setProperty(kClosing, true);
            else
                socket->disconnectFromHost();
            break;
        }
        case Ending::Close:
            socket->disconnectFromHost();
            break;
        case Ending::Reset: {
            // No lingering: the close sends a reset instead of the orderly end.
            const linger now{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
            socket->abort();
            break;
        }
        case Ending::CloseLater: {
            // The QPointer turns null if the socket was deleted after a disconnect before the
            // timer fires.
            QPointer<QTcpSocket> later(socket);
            platform::after(laterMs_, this, [later] {
                if (later) later->disconnectFromHost();
            });
            break;
        }
    }
}
