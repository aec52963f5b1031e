// The push client's network thread ends with the application within its bound whatever the
// network does, here a broker given by a host name whose lookup is never answered: the name
// server takes the queries and says nothing (the system's settings let it try for minutes).
// The test runs again as a child in namespaces of its own, with a name server of the test's
// (support/SilentNameServer.h). Nothing the thread heard reaches the app after the end.
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <cstdio>

#include "KitsFixture.h"
#include "LocalBroker.h"
#include "platform/app/Application.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/push/MqttPushClient.h"
#include "support/ExitCheck.h"
#include "support/SilentNameServer.h"

using namespace platform;

namespace {
// Set in the environment of the test program when it runs as the child.
constexpr const char* kChild = "COURIER_PUSH_AT_EXIT";
constexpr const char* kLateChild = "COURIER_PUSH_LATE_AT_EXIT";

// Reads the broker's log (without handling any event of this thread) until it has `line`.
bool brokerLogs(const LocalBroker& broker, const QByteArray& line) {
    QDeadlineTimer patience(240 * 1000);
    while (!broker.packetLog().contains(line)) {
        if (patience.hasExpired()) return false;
        QThread::msleep(20);
    }
    return true;
}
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
    bool ended = false;
    const QString output = QString::fromUtf8(silentdns::waitForChild(child, 120 * 1000, &ended));
    ASSERT_TRUE(ended) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    const qsizetype line = output.indexOf("the end took");
    ASSERT_GE(line, 0) << output.toStdString();
    std::printf("%s\n", output.mid(line, output.indexOf('\n', line) - line).toUtf8().constData());
}

// The network thread hears the broker's answer, the subscriptions granted and a message, and
// hands them to the main thread, which has not handled them yet when the application ends:
// they are dropped, and the delegate hears nothing after the end.
TEST_F(PushExit, NothingTheNetworkHeardReachesTheAppAfterTheEnd) {
    if (qEnvironmentVariableIsSet(kLateChild)) {
        exitcheck::failTheExitIfThreadsOfOursRemain();
        LocalBroker broker;
        broker.logEverything();
        ASSERT_TRUE(broker.start());
        QObject observer;
        QStringList heard;
        for (const QString& name :
             {PushNotification::DidSetup, PushNotification::DidClose, PushNotification::DidRegister,
              PushNotification::DidReceiveMessage})
            NotificationCenter::defaultCenter().addObserver(
                &observer, name, [&heard, name](const Notification&) { heard << name; });
        Settings::shared().set("pushBroker", broker.url());
        MqttPushClient client;
        client.setupWithOption("key", "Publish channel", true);
        // From here on no event of this thread is handled until the end.
        const QByteArray id = MqttPushClient::storedRegistrationId().toLatin1();
        ASSERT_TRUE(brokerLogs(broker, "Received SUBSCRIBE from " + id))
            << broker.packetLog().constData();
        ASSERT_TRUE(broker.publish(MqttPushClient::messageTopic(QString::fromLatin1(id)),
                                   R"({"content_type":"late","extras":{}})"));
        // The client acknowledged the message: it had read its CONNACK and SUBACK before, and
        // handed them over (the message itself may be on its way still).
        ASSERT_TRUE(brokerLogs(broker, "Received PUBACK from " + id))
            << broker.packetLog().constData();
        Application::shared().end();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(heard.isEmpty()) << heard.join(", ").toStdString();
        EXPECT_FALSE(client.isConnected());
        EXPECT_TRUE(client.registrationID().isEmpty());
        std::printf("nothing heard after the end\n");
        std::fflush(stdout);
        return;
    }
    exitcheck::expectNormalEnds(
        exitcheck::runChildren("PushExit.NothingTheNetworkHeardReachesTheAppAfterTheEnd",
                               kLateChild, "1", 1),
        "nothing heard after the end");
}
