#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>

#include "KitsFixture.h"
#include "LocalBroker.h"
#include "TestCertificates.h"
#include "support/HostileBroker.h"
#include "support/SilentNameServer.h"
#include "platform/push/FakePushClient.h"
#include "platform/push/MqttPushClient.h"

using namespace platform;

namespace {

struct Seen {
    QVariantMap userInfo;
    bool onMainThread = false;
};

bool onMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// The push client's network thread ("push network"), by the system's id of it; 0 when none.
pid_t networkThread() {
    for (const QString& task :
         QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "push network")
            return pid_t(task.toInt());
    }
    return 0;
}

// The CPU time a thread of this process has used so far (user and system), from its own
// clock as the system keeps it; -1 when it cannot be read.
qint64 threadCpuMs(pid_t thread) {
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    // The fields after the name (which is in parentheses): state is the 3rd field of the
    // line, utime the 14th and stime the 15th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return -1;
    const qint64 ticks = fields[11].toLongLong() + fields[12].toLongLong();
    return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

// Every "broker not reached" line logged since the capture started.
QStringList notReachedLines() {
    return Log::captured().filter(QStringLiteral("push: broker not reached"));
}

// The seconds of "next try in N s" of each line.
QList<int> announcedPauses(const QStringList& lines) {
    static const QRegularExpression next(QStringLiteral("; next try in (\\d+) s$"));
    QList<int> pauses;
    for (const QString& line : lines) pauses << next.match(line).captured(1).toInt();
    return pauses;
}

// How much of a core the network thread used while it waited for a broker that is down,
// from `since` on: a thread that waits in poll() costs milliseconds, one that spins the whole
// span. Far below a core, with room for a loaded machine.
struct CpuWatch {
    pid_t thread = 0;
    qint64 startCpuMs = 0;
    QElapsedTimer wall;

    bool start() {
        thread = networkThread();
        startCpuMs = thread ? threadCpuMs(thread) : -1;
        wall.start();
        return startCpuMs >= 0;
    }
    qint64 cpuMs() const { return threadCpuMs(thread) - startCpuMs; }
    // Plainly spinning: over a span of a few seconds, more than a fifth of it on the CPU.
    bool spinning() const { return wall.elapsed() >= 3000 && cpuMs() * 5 > wall.elapsed(); }
    std::string figures() const {
        return std::to_string(cpuMs()) + " ms of CPU in " + std::to_string(wall.elapsed()) + " ms";
    }
};

class MqttPushTest : public KitsTest {
  protected:
    void SetUp() override {
        KitsTest::SetUp();
        owner = std::make_unique<QObject>();
        auto& center = NotificationCenter::defaultCenter();
        center.addObserver(owner.get(), PushNotification::DidSetup,
                           [this](const Notification&) { ++setups; });
        center.addObserver(owner.get(), PushNotification::DidClose,
                           [this](const Notification&) { ++closes; });
        center.addObserver(owner.get(), PushNotification::DidRegister,
                           [this](const Notification& n) {
                               registrations << Seen{n.userInfo, onMainThread()};
                           });
        center.addObserver(owner.get(), PushNotification::DidReceiveMessage,
                           [this](const Notification& n) {
                               messages << Seen{n.userInfo, onMainThread()};
                           });
    }
    void TearDown() override {
        client.reset();
        owner.reset();
        KitsTest::TearDown();
    }

    // Starts a client against `broker` and waits until it has registered.
    void startClient(LocalBroker& broker) {
        Settings::shared().set("pushBroker", broker.url());
        client = std::make_unique<MqttPushClient>();
        client->setupWithOption("0123456789abcdef01234567", "Publish channel", true);
        ASSERT_TRUE(waitFor([this] { return !registrations.isEmpty(); }))
            << broker.output().constData();
    }
    QString topic(const QString& kind) const {
        return QStringLiteral("courier/%1/%2").arg(MqttPushClient::storedRegistrationId(), kind);
    }

    std::unique_ptr<QObject> owner;
    std::unique_ptr<MqttPushClient> client;
    int setups = 0;
    int closes = 0;
    QList<Seen> registrations;
    QList<Seen> messages;
};

TEST_F(MqttPushTest, CustomMessageFromARealPublisherArrivesOnTheMainThread) {
    LocalBroker broker;
    ASSERT_TRUE(broker.start());
    startClient(broker);

    EXPECT_EQ(setups, 1);
    ASSERT_EQ(registrations.size(), 1);
    EXPECT_TRUE(registrations[0].onMainThread);
    EXPECT_EQ(registrations[0].userInfo.value("RegistrationID").toString(),
              client->registrationID());
    EXPECT_EQ(client->registrationID(), MqttPushClient::storedRegistrationId());

    const QByteArray payload =
        R"({"content_type":"ordernew","extras":{"id":"41","start":"金水区","shipping":12.5}})";
    ASSERT_TRUE(broker.publish(topic("message"), payload));
    ASSERT_TRUE(waitFor([this] { return !messages.isEmpty(); }));

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].onMainThread);
    EXPECT_EQ(messages[0].userInfo.value("content_type").toString(), "ordernew");
    const QVariantMap extras = messages[0].userInfo.value("extras").toMap();
    EXPECT_EQ(extras.value("id").toString(), "41");
    EXPECT_EQ(extras.value("start").toString(), QString::fromUtf8("金水区"));
    EXPECT_DOUBLE_EQ(extras.value("shipping").toDouble(), 12.5);
}

TEST_F(MqttPushTest, IgnoresPayloadsThatAreNotObjectsAndOtherCouriersTopics) {
    LocalBroker broker;
    ASSERT_TRUE(broker.start());
    startClient(broker);

    for (const QByteArray& bad :
         {QByteArray("[1,2]"), QByteArray("\"ordernew\""), QByteArray("{\"content_type\":"),
          QByteArray("42"), QByteArray("\xff\xfe garbage")})
        ASSERT_TRUE(broker.publish(topic("message"), bad));
    ASSERT_TRUE(broker.publish(topic("notification"), "[]"));
    const QByteArray stranger = R"({"content_type":"ordernew","extras":{"id":"other"}})";
    ASSERT_TRUE(broker.publish("courier/00000000000000000000000000000000/message", stranger));
    ASSERT_TRUE(broker.publish("courier/" + MqttPushClient::storedRegistrationId() + "/message/x",
                               stranger));
    ASSERT_TRUE(broker.publish("courier/" + MqttPushClient::storedRegistrationId(), stranger));
    // Messages of one publisher arrive in order: once the last is in, the others were seen.
    ASSERT_TRUE(broker.publish(topic("message"), R"({"content_type":"systemnotify","extras":{}})"));
    ASSERT_TRUE(waitFor([this] { return !messages.isEmpty(); }));

    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].userInfo.value("content_type").toString(), "systemnotify");
    EXPECT_TRUE(logContains("not a JSON object"));
}

TEST_F(MqttPushTest, RemoteNotificationGoesToTheInstalledHandlerOnTheMainThread) {
    LocalBroker broker;
    ASSERT_TRUE(broker.start());
    startClient(broker);
    QList<Seen> remote;
    client->setRemoteNotificationHandler([&](const QVariantMap& payload) {
        remote << Seen{payload, onMainThread()};
    });

    const QByteArray payload =
        R"({"aps":{"alert":"新订单","badge":1,"sound":"default"},"content_type":"batchnew","data":{"id":"9","cnt":3}})";
    ASSERT_TRUE(broker.publish(topic("notification"), payload));
    ASSERT_TRUE(waitFor([&] { return !remote.isEmpty(); }));

    EXPECT_TRUE(remote[0].onMainThread);
    EXPECT_EQ(remote[0].userInfo.value("aps").toMap().value("alert").toString(),
              QString::fromUtf8("新订单"));
    EXPECT_EQ(remote[0].userInfo.value("content_type").toString(), "batchnew");
    EXPECT_EQ(remote[0].userInfo.value("data").toMap().value("cnt").toInt(), 3);
    EXPECT_TRUE(messages.isEmpty());
}

// The credentials as pushUser and pushPassword, or written into the broker's URL
// (percent-encoded).
TEST_F(MqttPushTest, ConnectsWithTheConfiguredCredentials) {
    const LocalBroker::Credentials account{"courier", "s3cret pass"};
    for (bool inTheUrl : {false, true}) {
        SCOPED_TRACE(inTheUrl ? "in the broker's URL" : "pushUser and pushPassword");
        Settings::shared().resetForTests();
        registrations.clear();
        messages.clear();
        Log::startCapture();
        LocalBroker broker;
        ASSERT_TRUE(broker.start(account));
        QString url = broker.url();
        if (inTheUrl) {
            url.replace("mqtt://", "mqtt://courier:s3cret%20pass@");
        } else {
            Settings::shared().set("pushUser", account.user);
            Settings::shared().set("pushPassword", account.password);
        }
        Settings::shared().set("pushBroker", url);
        client = std::make_unique<MqttPushClient>();
        client->setupWithOption("0123456789abcdef01234567", "Publish channel", true);
        ASSERT_TRUE(waitFor([this] {
            return !registrations.isEmpty() || logContains("refused the connection");
        })) << broker.output().constData();
        ASSERT_FALSE(registrations.isEmpty()) << Log::captured().join('\n').toStdString();

        ASSERT_TRUE(
            broker.publish(topic("message"), R"({"content_type":"pass","extras":{}})", account));
        ASSERT_TRUE(waitFor([this] { return !messages.isEmpty(); }));
        for (const QString& line : Log::captured()) {
            EXPECT_FALSE(line.contains("s3cret")) << line.toStdString();
        }
        client.reset();
    }
}

TEST_F(MqttPushTest, WrongCredentialsAreRefusedAndLogged) {
    LocalBroker broker;
    ASSERT_TRUE(broker.start({"courier", "right"}));
    Settings::shared().set("pushBroker", broker.url());
    Settings::shared().set("pushUser", "courier");
    Settings::shared().set("pushPassword", "wrong");
    client = std::make_unique<MqttPushClient>();
    client->setupWithOption("key", "Publish channel", true);

    ASSERT_TRUE(waitFor([] { return logContains("refused the connection"); }));
    EXPECT_TRUE(registrations.isEmpty());
    EXPECT_TRUE(client->registrationID().isEmpty());
}

TEST_F(MqttPushTest, BrokerGoingAwayPostsDidClose) {
    auto broker = std::make_unique<LocalBroker>();
    ASSERT_TRUE(broker->start());
    startClient(*broker);
    broker.reset();
    ASSERT_TRUE(waitFor([this] { return closes == 1; }));
    EXPECT_FALSE(client->isConnected());
}

// The client keeps connecting while the broker is away (after a second, then less often):
// once it is back, the client is connected again, subscribed anew, and hears what comes.
TEST_F(MqttPushTest, ABrokerThatComesBackIsConnectedToAgain) {
    auto broker = std::make_unique<LocalBroker>();
    ASSERT_TRUE(broker->start());
    const int port = broker->port();
    startClient(*broker);
    broker.reset();
    ASSERT_TRUE(waitFor([this] { return closes == 1; }));

    broker = std::make_unique<LocalBroker>();
    ASSERT_TRUE(broker->start({}, port));
    ASSERT_TRUE(waitFor([this] { return setups == 2; })) << broker->output().constData();
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(registrations.size(), 1) << "registered once, with the same id";
    // The subscriptions are the new broker's: publish until the client hears one (the
    // subscription may still be on its way when the client is connected).
    ASSERT_TRUE(waitFor([&] {
        broker->publish(topic("message"), R"({"content_type":"pass","extras":{}})");
        return !messages.isEmpty();
    }));
    EXPECT_EQ(messages[0].userInfo.value("content_type").toString(), "pass");
}

// Over TLS, a broker that cannot be reached or is not trusted ends each attempt: logged once
// with its reason, tried again after 1 s, then 2 s, then 4 s, and in between the network
// thread waits (no CPU). A certificate that is not trusted is never connected to.
TEST_F(MqttPushTest, OverTlsABrokerNotReachedOrNotTrustedIsTriedAgainAfterThePause) {
    TestCertificates certificates;
    QString error;
    ASSERT_TRUE(certificates.make(&error)) << error.toStdString();
    enum class Broker { Refuses, Resets, AnotherCa, AnotherHost };
    const struct Case {
        const char* name;
        Broker broker;
        const char* reason;  // of each line, a pattern
    } cases[] = {
        {"nothing listening", Broker::Refuses, "Connection refused"},
        {"a listener that accepts and resets", Broker::Resets, "Connection reset by peer"},
        {"a certificate another CA signed", Broker::AnotherCa,
         "the broker's certificate is not trusted: (unable to get local issuer certificate|"
         "self-signed certificate in certificate chain)"},
        {"a certificate for another host name", Broker::AnotherHost,
         "the broker's certificate is not trusted: it is not made out to 127\\.0\\.0\\.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<HostileBroker> hostile;
        std::unique_ptr<LocalBroker> broker;
        QString url;
        if (c.broker == Broker::Refuses || c.broker == Broker::Resets) {
            hostile = std::make_unique<HostileBroker>(c.broker == Broker::Refuses
                                                          ? HostileBroker::Kind::Refuses
                                                          : HostileBroker::Kind::Resets);
            std::string why;
            ASSERT_TRUE(hostile->start(&why)) << why;
            url = QString::fromStdString(hostile->tlsUrl());
        } else {
            const TestCertificates::Pair pair = c.broker == Broker::AnotherCa
                                                    ? certificates.signedByAnotherCa()
                                                    : certificates.forAnotherHost();
            broker = std::make_unique<LocalBroker>();
            broker->useTls({pair.certFile, pair.keyFile,
                            c.broker == Broker::AnotherCa ? certificates.otherCaFile()
                                                          : certificates.caFile()});
            ASSERT_TRUE(broker->start());
            url = broker->url();
        }
        Log::startCapture();
        Settings::shared().set("pushBroker", url);
        Settings::shared().set("pushCaFile", certificates.caFile());
        QElapsedTimer sinceSetup;
        sinceSetup.start();
        client = std::make_unique<MqttPushClient>();
        client->setupWithOption("key", "Publish channel", true);

        // The broker is down for the client from its first attempt on.
        ASSERT_TRUE(waitFor([] { return networkThread() != 0; }));
        CpuWatch cpu;
        ASSERT_TRUE(cpu.start());
        EXPECT_TRUE(waitFor([&] { return notReachedLines().size() >= 3 || cpu.spinning(); }))
            << "no third attempt logged; " << cpu.figures();
        const qint64 tookMs = sinceSetup.elapsed();
        EXPECT_LT(cpu.cpuMs() * 5, cpu.wall.elapsed())
            << "the network thread spins: " << cpu.figures();
        std::printf("TLS, %s: the network thread used %s\n", c.name, cpu.figures().c_str());
        const QStringList lines = notReachedLines();
        EXPECT_GE(lines.size(), 3) << Log::captured().join('\n').toStdString();
        const QRegularExpression line(QStringLiteral("^push: broker not reached: (%1); next try "
                                                     "in \\d+ s$")
                                          .arg(c.reason));
        for (const QString& text : lines)
            EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
        EXPECT_EQ(announcedPauses(lines.mid(0, 3)), QList<int>({1, 2, 4}));
        if (lines.size() >= 3)
            EXPECT_GE(tookMs, 3000) << "three attempts, with pauses of 1 and 2 s between them";
        EXPECT_EQ(setups, 0);
        EXPECT_TRUE(registrations.isEmpty());
        EXPECT_FALSE(client->isConnected());
        if (broker) {
            const QByteArray output = broker->output();
            EXPECT_FALSE(output.contains("New client connected")) << output.constData();
        }
        if (hostile && c.broker == Broker::Resets) EXPECT_GE(hostile->connectionsTaken(), 3);
        client.reset();
    }
}

// Over TLS, a broker that goes away after the client registered costs no CPU while it is
// down, and once it is back the client is connected again at its next attempt, subscribed
// anew, and hears what is published over TLS.
TEST_F(MqttPushTest, OverTlsABrokerThatComesBackIsConnectedToAgain) {
    TestCertificates certificates;
    QString error;
    ASSERT_TRUE(certificates.make(&error)) << error.toStdString();
    const TestCertificates::Pair pair = certificates.trusted();
    const LocalBroker::Tls tls{pair.certFile, pair.keyFile, certificates.caFile()};
    auto broker = std::make_unique<LocalBroker>();
    broker->useTls(tls);
    ASSERT_TRUE(broker->start());
    const int port = broker->port();
    Settings::shared().set("pushCaFile", certificates.caFile());
    startClient(*broker);
    EXPECT_TRUE(logContains("(TLS)"));
    ASSERT_TRUE(broker->publish(topic("message"), R"({"content_type":"first","extras":{}})"));
    ASSERT_TRUE(waitFor([this] { return messages.size() == 1; }));

    Log::startCapture();
    broker.reset();
    ASSERT_TRUE(waitFor([this] { return closes == 1; }));
    CpuWatch cpu;
    ASSERT_TRUE(cpu.start());
    ASSERT_TRUE(waitFor([&] { return notReachedLines().size() >= 2 || cpu.spinning(); }))
        << cpu.figures();
    EXPECT_LT(cpu.cpuMs() * 5, cpu.wall.elapsed()) << "the network thread spins: " << cpu.figures();
    std::printf("TLS, the broker stopped: the network thread used %s\n", cpu.figures().c_str());
    const QStringList down = notReachedLines();
    ASSERT_GE(down.size(), 2) << Log::captured().join('\n').toStdString();
    for (const QString& text : down)
        EXPECT_TRUE(text.startsWith("push: broker not reached: Connection refused; next try in"))
            << text.toStdString();
    // The broker had answered: 1 s after the loss the first attempt, then 2 s, then 4 s.
    EXPECT_EQ(announcedPauses(down.mid(0, 2)), QList<int>({2, 4}));

    broker = std::make_unique<LocalBroker>();
    broker->useTls(tls);
    ASSERT_TRUE(broker->start({}, port));
    const qsizetype before = notReachedLines().size();
    QElapsedTimer back;
    back.start();
    ASSERT_TRUE(waitFor([this] { return setups == 2; })) << broker->output().constData();
    std::printf("TLS, the broker back: connected again after %.1f s\n", back.elapsed() / 1000.0);
    // At most the attempt that was under way as the broker came back failed.
    EXPECT_LE(notReachedLines().size() - before, 1);
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(registrations.size(), 1) << "registered once, with the same id";
    ASSERT_TRUE(waitFor([&] {
        broker->publish(topic("message"), R"({"content_type":"again","extras":{}})");
        return messages.size() >= 2;
    }));
    EXPECT_EQ(messages[1].userInfo.value("content_type").toString(), "again");
}

// A CA file that cannot serve is named in the log with the reason, and push stays off.
TEST_F(MqttPushTest, ACaFileThatCannotBeUsedIsNamedWithItsReason) {
    QFile text(dataDir() + "/not-a-certificate.pem");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("-----BEGIN CERTIFICATE-----\nnot base64 at all\n-----END CERTIFICATE-----\n");
    text.close();
    const struct Case {
        QString path;
        const char* reason;
    } cases[] = {
        {dataDir() + "/missing.pem", "it does not exist"},
        {dataDir(), "it is not a file"},
        {text.fileName(), "it holds no certificate that can be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Log::startCapture();
        Settings::shared().set("pushBroker", "mqtts://127.0.0.1:8883");
        Settings::shared().set("pushCaFile", c.path);
        MqttPushClient tlsClient;
        tlsClient.setupWithOption("key", "Publish channel", true);
        const QString expected = QStringLiteral(
                                     "push: TLS set-up failed: the CA file \"%1\" "
                                     "(pushCaFile) cannot be used: %2")
                                     .arg(c.path, c.reason);
        EXPECT_TRUE(logContains(expected)) << Log::captured().join('\n').toStdString();
        EXPECT_TRUE(logContains("; push is off"));
        EXPECT_FALSE(logContains("push: connecting"));
    }
}

// The broker's name is looked up in its ASCII form, as the API's names are, however the
// setting spells it. The test runs again as a child in namespaces of its own, whose name
// server (support/SilentNameServer.h) tells the names it was asked for.
TEST_F(MqttPushTest, AnInternationalBrokerNameIsLookedUpInItsAsciiForm) {
    constexpr const char* kChild = "COURIER_PUSH_ASCII_NAME";
    if (qEnvironmentVariableIsSet(kChild)) {
        QString error;
        const int server = silentdns::start(dataDir(), &error);
        ASSERT_GE(server, 0) << error.toStdString();
        const struct Case {
            const char* broker;
            QString ascii;
        } cases[] = {
            {"mqtt://例子.cn:1883", "xn--fsqu00a.cn"},
            {"mqtt://xn--fsqu00a.cn:1883", "xn--fsqu00a.cn"},
            {"mqtts://例子.中国", "xn--fsqu00a.xn--fiqs8s"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.broker);
            Log::startCapture();
            Settings::shared().set("pushBroker", QString::fromUtf8(c.broker));
            QStringList asked;
            {
                MqttPushClient pushClient;
                pushClient.setupWithOption("key", "Publish channel", true);
                ASSERT_TRUE(waitFor([&] {
                    asked << silentdns::queriedNames(server);
                    return asked.contains(c.ascii);
                })) << asked.join(", ").toStdString();
            }
            EXPECT_TRUE(logContains("push: connecting to " + c.ascii + ":"))
                << Log::captured().join('\n').toStdString();
            asked << silentdns::queriedNames(server);
            for (const QString& name : asked)
                EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9.-]+$").match(name).hasMatch())
                    << name.toStdString();
        }
        std::printf("the broker's names were looked up in ASCII\n");
        std::fflush(stdout);
        return;
    }
    if (!silentdns::namespacesAvailable()) GTEST_SKIP() << "this machine makes no namespaces";
    QProcess child;
    silentdns::startChild(child, kChild,
                          "MqttPushTest.AnInternationalBrokerNameIsLookedUpInItsAsciiForm");
    // More than the child waits for a lookup, so that it says why when it fails.
    bool ended = false;
    const QString output = QString::fromUtf8(silentdns::waitForChild(child, 280 * 1000, &ended));
    ASSERT_TRUE(ended) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("looked up in ASCII")) << output.toStdString();
}

// The sign-out's renewal: a new id, kept for the next start, registered afresh; what is
// published to the old id reaches no one any more, what goes to the new one arrives. Each
// renewal does it again.
TEST_F(MqttPushTest, ARenewedRegistrationHearsOnlyTheNewId) {
    LocalBroker broker;
    ASSERT_TRUE(broker.start());
    startClient(broker);
    QStringList ids{client->registrationID()};
    for (int renewal = 1; renewal <= 2; ++renewal) {
        SCOPED_TRACE(renewal);
        client->renewRegistration();
        EXPECT_TRUE(client->registrationID().isEmpty()) << "until the new id is usable";
        ASSERT_TRUE(waitFor([&] { return registrations.size() == renewal + 1; }))
            << broker.output().constData();
        const QString id = registrations.last().userInfo.value("RegistrationID").toString();
        EXPECT_FALSE(ids.contains(id));
        EXPECT_EQ(client->registrationID(), id);
        EXPECT_EQ(MqttPushClient::storedRegistrationId(), id);
        ids << id;

        messages.clear();
        for (const QString& old : ids.mid(0, ids.size() - 1))
            ASSERT_TRUE(broker.publish("courier/" + old + "/message",
                                       R"({"content_type":"ordernew","extras":{"id":"old"}})"));
        // Messages of one publisher arrive in order: once the last is in, the others were seen.
        ASSERT_TRUE(broker.publish(topic("message"),
                                   R"({"content_type":"ordernew","extras":{"id":"new"}})"));
        ASSERT_TRUE(waitFor([this] { return !messages.isEmpty(); }));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].userInfo.value("extras").toMap().value("id").toString(), "new");
    }
    EXPECT_EQ(Log::captured().filter("push: registration renewed").size(), 2);
}

TEST_F(MqttPushTest, UnusableBrokerSettingLeavesPushOff) {
    for (const QString& setting : {QStringLiteral("http://127.0.0.1:1883"),
                                   QStringLiteral("mqtt://"), QStringLiteral("not a url")}) {
        Settings::shared().set("pushBroker", setting);
        MqttPushClient c;
        c.setupWithOption("key", "Publish channel", true);
        EXPECT_TRUE(c.registrationID().isEmpty()) << setting.toStdString();
    }
    EXPECT_TRUE(logContains("push is off"));
}

using RegistrationIdTest = KitsTest;

TEST_F(RegistrationIdTest, MadeOncePerDataDirectoryAndKeptOwnerOnly) {
    const QString id = MqttPushClient::storedRegistrationId();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(MqttPushClient::storedRegistrationId(), id);
    const QString path = DataDirectory::filePath("pushRegistrationId");
    EXPECT_EQ(QFile::permissions(path) &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(RegistrationIdTest, DamagedFileIsReplacedByAUsableId) {
    // An id is put into topic names: wildcards or separators must never get there.
    for (const QByteArray& damaged :
         {QByteArray("#"), QByteArray("abc/+/x"), QByteArray(""), QByteArray(4096, 'a')}) {
        ASSERT_TRUE(
            DataDirectory::writeFile(DataDirectory::filePath("pushRegistrationId"), damaged));
        const QString id = MqttPushClient::storedRegistrationId();
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch())
            << damaged.left(20).constData();
        EXPECT_EQ(MqttPushClient::storedRegistrationId(), id);
    }
}

using FakePushTest = KitsTest;

TEST_F(FakePushTest, InstalledFakeServesTheAppAndDeliversSynchronously) {
    FakePushClient& fake = installFakePushClient();
    EXPECT_EQ(&pushClient(), &fake);

    QObject owner;
    QList<QVariantMap> seen;
    NotificationCenter::defaultCenter().addObserver(
        &owner, PushNotification::DidReceiveMessage,
        [&](const Notification& n) { seen << n.userInfo; });
    pushClient().registerForRemoteNotificationTypes(PushClient::Badge | PushClient::Sound |
                                                    PushClient::Alert);
    pushClient().setupWithOption("key", "Publish channel", true);
    fake.injectMessage({{"content_type", "pass"}, {"extras", QVariantMap{}}});

    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(fake.calls, QStringList({"registerForRemoteNotificationTypes", "setupWithOption"}));
    EXPECT_EQ(fake.registeredTypes, QList<int>{7});
    EXPECT_EQ(fake.setups[0].channel, "Publish channel");
    EXPECT_TRUE(fake.setups[0].apsForProduction);

    pushClient().scheduleLocalNotification({{"alertBody", "a"}});
    pushClient().scheduleLocalNotification({{"alertBody", "b"}});
    pushClient().cancelAllLocalNotifications();
    EXPECT_EQ(pushClient().scheduledLocalNotificationCount(), 0);
    installPushClient(nullptr);
}

}  // namespace
