#pragma once
// A mosquitto broker of the test's own: own config, own loopback port, stopped with the
// object; over TLS with certificates of the test's own when asked (useTls). Publishing goes
// through the real command-line client, mosquitto_pub (over TLS too).

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <pwd.h>
#include <unistd.h>

class LocalBroker {
  public:
    struct Credentials {
        QString user;
        QString password;
    };
    // The listener's TLS: its certificate and key, and the CA that mosquitto_pub trusts.
    struct Tls {
        QString certFile;
        QString keyFile;
        QString caFile;
    };

    // Before start(): the listener speaks TLS only.
    void useTls(const Tls& tls) { tls_ = tls; }
    // Before start(): the broker logs every packet, to a file read at once by packetLog()
    // (its own output comes in blocks).
    void logEverything() { logEverything_ = true; }
    QByteArray packetLog() const {
        QFile file(dir_.filePath("packets.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ~LocalBroker() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000)) process_.kill();
            process_.waitForFinished(3000);
        }
    }

    // Starts the broker; with credentials it accepts only that user. On `port` when given
    // (a broker that comes back where it was), else on a free one.
    bool start(const Credentials& credentials = {}, int port = 0) {
        if (!dir_.isValid()) return false;
        port_ = port > 0 ? port : freePort();
        if (port_ <= 0) return false;
        QByteArray config = "listener " + QByteArray::number(port_) +
                            " 127.0.0.1\n"
                            "persistence false\n"
                            "log_dest stdout\n"
                            // Run as ourselves: as root mosquitto would otherwise switch users
                            // and lose access to the test's private folder.
                            "user " +
                            QByteArray(getpwuid(geteuid())->pw_name) + "\n";
        if (!tls_.certFile.isEmpty())
            config += "cafile " + tls_.caFile.toLocal8Bit() + "\ncertfile " +
                      tls_.certFile.toLocal8Bit() + "\nkeyfile " + tls_.keyFile.toLocal8Bit() +
                      "\n";
        if (logEverything_)
            config +=
                "log_type all\nlog_dest file " + dir_.filePath("packets.log").toLocal8Bit() + "\n";
        if (credentials.user.isEmpty()) {
            config += "allow_anonymous true\n";
        } else {
            const QString passwd = dir_.filePath("passwd");
            QFile::remove(passwd);
            QProcess tool;
            tool.start("mosquitto_passwd",
                       {"-b", "-c", passwd, credentials.user, credentials.password});
            if (!tool.waitForFinished(10000) || tool.exitCode() != 0) return false;
            config += "allow_anonymous false\npassword_file " + passwd.toLocal8Bit() + "\n";
        }
        QFile file(dir_.filePath("mosquitto.conf"));
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write(config);
        file.close();

        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start("/usr/sbin/mosquitto", {"-c", file.fileName()});
        if (!process_.waitForStarted(120000)) return false;
        QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired()) {
            if (process_.state() == QProcess::NotRunning) return false;
            QTcpSocket probe;
            probe.connectToHost("127.0.0.1", quint16(port_));
            if (probe.waitForConnected(200)) return true;
            process_.waitForReadyRead(50);
        }
        return false;
    }

    int port() const { return port_; }
    QString url() const {
        return QStringLiteral("%1://127.0.0.1:%2")
            .arg(tls_.certFile.isEmpty() ? "mqtt" : "mqtts")
            .arg(port_);
    }
    QByteArray output() { return process_.readAll(); }

    // Publishes with QoS 1 and waits for the client to finish.
    bool publish(const QString& topic, const QByteArray& payload,
                 const Credentials& credentials = {}) {
        QStringList args{"-h", "127.0.0.1", "-p", QString::number(port_), "-q", "1",
                         "-t", topic,       "-s"};
        if (!credentials.user.isEmpty())
            args << "-u" << credentials.user << "-P" << credentials.password;
        if (!tls_.certFile.isEmpty()) args << "--cafile" << tls_.caFile;
        QProcess pub;
        pub.start("mosquitto_pub", args);
        if (!pub.waitForStarted(5000)) return false;
        pub.write(payload);
        pub.closeWriteChannel();
        return pub.waitForFinished(10000) && pub.exitStatus() == QProcess::NormalExit &&
               pub.exitCode() == 0;
    }

  private:
    static int freePort() {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) return -1;
        return server.serverPort();
    }

    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    Tls tls_;
    bool logEverything_ = false;
};
