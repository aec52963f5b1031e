// The push client's network thread ends with the application within its bound whatever the
// network does, here a broker given by a host name whose lookup is never answered: the name
// server takes the queries and says nothing (the system's settings let it try for minutes).
// The test runs again as a child in namespaces of its own (user, mount, network), where
// /etc/resolv.conf names a name server of the test's on its own loopback; nothing leaves the
// machine.
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <cstring>

#include "KitsFixture.h"
#include "platform/app/Application.h"
#include "platform/push/MqttPushClient.h"
#include "support/ExitCheck.h"

using namespace platform;

namespace {

// Set in the environment of the test program when it runs as the child.
constexpr const char* kChild = "COURIER_PUSH_AT_EXIT";

// The child's own network: its loopback up, a name server on it that reads nothing and
// answers nothing, and the resolver's configuration pointing there, allowing five tries of
// 30 s each. Returns the name server's socket (-1 and `error` when something failed).
int silentNameServer(const QString& folder, QString* error) {
    const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq loopback{};
    std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
    if (control < 0 || ioctl(control, SIOCGIFFLAGS, &loopback) != 0) {
        *error = QStringLiteral("no loopback: %1").arg(std::strerror(errno));
        return -1;
    }
    loopback.ifr_flags |= IFF_UP;
    const bool up = ioctl(control, SIOCSIFFLAGS, &loopback) == 0;
    close(control);
    if (!up) {
        *error = QStringLiteral("loopback not brought up: %1").arg(std::strerror(errno));
        return -1;
    }
    const QString conf = folder + "/resolv.conf";
    QFile file(conf);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write("nameserver 127.0.0.1\noptions timeout:30 attempts:5\n") < 0) {
        *error = QStringLiteral("resolv.conf not written");
        return -1;
    }
    file.close();
    if (mount(conf.toLocal8Bit().constData(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
        *error = QStringLiteral("resolv.conf not mounted: %1").arg(std::strerror(errno));
        return -1;
    }
    const int server = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (server < 0 || bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        *error = QStringLiteral("name server not bound: %1").arg(std::strerror(errno));
        return -1;
    }
    return server;
}

bool queryArrived(int server) {
    pollfd fd{server, POLLIN, 0};
    return poll(&fd, 1, 0) == 1;
}

// Whether this machine lets a process make namespaces of its own.
bool namespacesAvailable() {
    QProcess probe;
    probe.start("unshare", {"--user", "--map-root-user", "--mount", "--net", "true"});
    return probe.waitForFinished(60 * 1000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

}  // namespace

class PushExit : public KitsTest {};

TEST_F(PushExit, ABrokerNameNeverAnsweredHoldsTheEndWithinItsBound) {
    if (qEnvironmentVariableIsSet(kChild)) {
        exitcheck::failTheExitIfThreadsOfOursRemain();
        QString error;
        const int server = silentNameServer(dataDir(), &error);
        ASSERT_GE(server, 0) << error.toStdString();
        Settings::shared().set("pushBroker", "mqtt://push-broker.courier.test:1883");
        MqttPushClient client;
        client.setupWithOption("key", "Publish channel", true);
        // The network thread is looking the name up.
        ASSERT_TRUE(waitFor([server] { return queryArrived(server); }));
        QElapsedTimer ending;
        ending.start();
        Application::shared().end();
        const qint64 took = ending.elapsed();
        EXPECT_LT(took, MqttPushClient::kStopWaitMs);
        EXPECT_FALSE(logContains("did not end within"));
        std::printf("the end took %.1f s while the broker's name was looked up\n", took / 1000.0);
        std::fflush(stdout);
        close(server);
        return;
    }
    if (!namespacesAvailable()) GTEST_SKIP() << "this machine makes no namespaces (unshare)";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChild, "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        "unshare",
        {"--user", "--map-root-user", "--mount", "--net", QCoreApplication::applicationFilePath(),
         "--gtest_filter=PushExit.ABrokerNameNeverAnsweredHoldsTheEndWithinItsBound"});
    // Far less than the lookup the system's settings allow (five tries of 30 s).
    const bool ended = child.waitForFinished(120 * 1000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const QString output = QString::fromUtf8(child.readAll());
    ASSERT_TRUE(ended) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    const qsizetype line = output.indexOf("the end took");
    ASSERT_GE(line, 0) << output.toStdString();
    std::printf("%s\n", output.mid(line, output.indexOf('\n', line) - line).toUtf8().constData());
}
