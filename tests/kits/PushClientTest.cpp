#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include "KitsFixture.h"
#include "LocalBroker.h"
#include "platform/push/FakePushClient.h"
#include "platform/push/MqttPushClient.h"

using namespace platform;

namespace {

struct Seen {
    QVariantMap userInfo;
    bool onMainThread = false;
};

bool onMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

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
