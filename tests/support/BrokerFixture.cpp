/*
 * Runs a mosquitto broker as a child process on a free loopback port, with its config and log in a
 * temporary folder. start makes up to three tries; each picks a port, writes a config, starts the
 * process with its output merged into the log file, and waits until the port accepts connections.
 * url gives the address to connect to; stop, also run by the destructor, ends the process and
 * removes the folder. Failure messages carry the broker's log.
 */
#include "BrokerFixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace {

// Port 0 lets the system pick a free port; the probe closes when it goes out of scope, so the port
// is free but not held. Returns 0 when listening fails.
int freeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

// abort drops the connection without a graceful close, so the check leaves nothing pending.
bool accepts(int port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    bool ok = socket.waitForConnected(200);
    socket.abort();
    return ok;
}

}  // namespace

BrokerFixture::BrokerFixture() = default;

BrokerFixture::~BrokerFixture() { stop(); }

// COURIER_MOSQUITTO wins, then the usual system path; otherwise the bare name is left for QProcess
// to find on PATH.
std::string BrokerFixture::program() {
    QByteArray configured = qgetenv("COURIER_MOSQUITTO");
    if (!configured.isEmpty()) return configured.toStdString();
    if (QFileInfo::exists("/usr/sbin/mosquitto")) return "/usr/sbin/mosquitto";
    return "mosquitto";
}

std::string BrokerFixture::url() const { return "mqtt://127.0.0.1:" + std::to_string(port_); }

bool BrokerFixture::isRunning() const { return process_ && process_->state() == QProcess::Running; }

std::string BrokerFixture::log() const {
    if (!dir_) return {};
    QFile file(dir_->filePath("mosquitto.log"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

bool BrokerFixture::start(std::string* error) {
    // The free port may be taken between the probe and the broker's bind: try a few.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (startOnce(error)) return true;
        // stop clears the process and folder, so the next try starts from nothing.
        stop();
    }
    return false;
}

bool BrokerFixture::startOnce(std::string* error) {
    // Appends the broker's log when it has any and returns false, so a step can return fail(...)
    // directly.
    auto fail = [&](const std::string& why) {
        if (error) *error = why + (log().empty() ? std::string() : "\n" + log());
        return false;
    };
    dir_ = std::make_unique<QTemporaryDir>();
    if (!dir_->isValid()) return fail("cannot create a folder for the broker");
    port_ = freeLoopbackPort();
    if (port_ <= 0) return fail("no free loopback port");
    // getpwuid can return null; then no user line is written.
    const passwd* self = getpwuid(geteuid());
    QByteArray config = "listener " + QByteArray::number(port_) +
                        " 127.0.0.1\n"
                        "allow_anonymous true\n"
                        "persistence false\n"
                        "log_dest stderr\n";
    // As root mosquitto would switch to its own user; stay ourselves.
    if (self) config += "user " + QByteArray(self->pw_name) + "\n";
    QFile file(dir_->filePath("mosquitto.conf"));
    // A short write counts as a failure, not just a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size())
        return fail("cannot write the broker's config");
    file.close();

    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(dir_->filePath("mosquitto.log"));
    process_->start(QString::fromStdString(program()), {"-c", file.fileName()});
    if (!process_->waitForStarted(120000)) return fail("cannot start " + program());

    // Patient: a loaded machine may take long to start a process.
    QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired()) {
        // A broker that exits, e.g. because the port was taken, fails this try at once, and start
        // retries on a new port.
        if (process_->state() != QProcess::Running) return fail("the broker exited");
        if (accepts(port_)) return true;
        QThread::msleep(20);
    }
    return fail("the broker did not accept connections within 120 s");
}

// terminate first, kill only after 3 s without exit; resetting dir_ deletes the log too, so log()
// returns empty afterwards.
void BrokerFixture::stop() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(3000)) {
            process_->kill();
            process_->waitForFinished(3000);
        }
    }
    process_.reset();
    dir_.reset();
}
