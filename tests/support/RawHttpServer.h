#pragma once
// A bare HTTP/1.1 server on a free loopback port, in the test's own thread, for tests of what
// the app's HTTP client puts on the wire: it counts every complete request it receives (head
// and the body its Content-Length announces) and then ends it as told: an answer (200, a JSON
// body, "Connection: close"), the same answer without that header (HTTP/1.1 lets a server
// leave it out) and the connection closed all the same, at once or as the next request on it
// comes (that request is lost in the close, uncounted: a close and a request that cross), the
// connection closed, the connection reset, or the connection closed a while later on the
// app's clock (a virtual clock in tests). Requests are handled as the test's event loop runs
// (waitFor, processEvents).

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

class RawHttpServer : public QObject {
    Q_OBJECT
  public:
    enum class Ending {
        Answer,
        AnswerUnannounced,         // closed at once
        AnswerUnannouncedClosing,  // closed as the next request comes
        Close,
        Reset,
        CloseLater
    };

    RawHttpServer();
    ~RawHttpServer() override;

    bool listening() const;
    QString baseUrl() const;  // "http://127.0.0.1:<port>"

    // How the requests from now on end; CloseLater closes `laterMs` after the request came.
    void setEnding(Ending ending, qint64 laterMs = 2000) {
        ending_ = ending;
        laterMs_ = laterMs;
    }
    // Complete requests received, and the first line of the last one ("POST /path HTTP/1.1").
    int count() const { return count_; }
    QByteArray lastRequestLine() const { return lastLine_; }
    QByteArray lastBody() const { return lastBody_; }
    // The first lines of the requests counted since the last resetCount(), in order.
    QList<QByteArray> requestLines() const { return lines_; }
    void resetCount() {
        count_ = 0;
        lines_.clear();
    }

  private:
    void take(QTcpSocket* socket);
    void received(QTcpSocket* socket);

    QTcpServer* server_ = nullptr;
    Ending ending_ = Ending::Answer;
    qint64 laterMs_ = 2000;
    int count_ = 0;
    QByteArray lastLine_;
    QByteArray lastBody_;
    QList<QByteArray> lines_;
};
