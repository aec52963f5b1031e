// The push client's network thread ends with the application within its bound whatever the
// network does, here a broker given by a host name whose lookup is never answered: the name
// server takes the queries and says nothing (the system's settings let it try for minutes).
// The test runs again as a child in namespaces of its own, with a name server of the test's
// (support/SilentNameServer.h).
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>

#include "KitsFixture.h"
#include "platform/app/Application.h"
#include "platform/push/MqttPushClient.h"
#include "support/ExitCheck.h"
#include "support/SilentNameServer.h"

using namespace platform;

namespace {
// Set in the environment of the test program when it runs as the child.
constexpr const char* kChild = "COURIER_PUSH_AT_EXIT";
}  // namespace

class PushExit : public KitsTest {};

TEST_F(PushExit, ABrokerNameNeverAnsweredHoldsTheEndWithinItsBound) {
    if (qEnvironmentVariableIsSet(kChild)) {
        exitcheck::failTheExitIfThreadsOfOursRemain();
        QString error;
        const int server = silentdns::start(dataDir(), &error);
        ASSERT_GE(server, 0) << error.toStdString();
        Settings::shared().set("pushBroker", "mqtt://push-broker.courier.test:1883");
        MqttPushClient client;
        client.setupWithOption("key", "Publish channel", true);
        // The network thread is looking the name up.
        ASSERT_TRUE(waitFor([server] { return silentdns::queryArrived(server); }));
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
    if (!silentdns::namespacesAvailable()) GTEST_SKIP() << "this machine makes no namespaces";
    QProcess child;
    silentdns::startChild(child, kChild,
                          "PushExit.ABrokerNameNeverAnsweredHoldsTheEndWithinItsBound");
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
