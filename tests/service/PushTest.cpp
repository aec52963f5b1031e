// Pushes published by the local service through a real broker to a real MQTT subscriber.
#include "PushTopics.h"
#include "ServiceTestSupport.h"
#include "support/BrokerFixture.h"
#include "support/LocalServiceFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

// SetUp starts the broker first, because the service fixture needs its URL; that is why local is a
// unique_ptr built afterwards. The subscriber is subscribed to both of kDevice's topics before any
// test publishes.
class PushTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        // A failed ASSERT inside SetUp stops the test before its body runs.
        ASSERT_TRUE(broker.start(&error)) << error;
        local = std::make_unique<LocalServiceFixture>(broker.url());
        ASSERT_TRUE(subscriber.subscribe(
            broker.port(),
            {service::push::messageTopic(kDevice), service::push::notificationTopic(kDevice)}));
    }

    // If the payload is not valid JSON, this yields an empty object, so the field checks that
    // follow fail instead of crashing.
    static QJsonObject payload(const MqttSubscriber::Message& m) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(m.payload)).object();
    }

    static constexpr const char* kDevice = "1a0018970a8b0c2d";
    BrokerFixture broker;
    std::unique_ptr<LocalServiceFixture> local;
    MqttSubscriber subscriber;
};

TEST_F(PushTest, TopicsFollowTheRegistrationId) {
    // Topics are "courier/" plus the registration id plus a kind suffix. Ids that are empty or
    // contain '/', '+', '#' or a newline are rejected; '+' and '#' are MQTT wildcards and '/'
    // separates topic levels.
    EXPECT_EQ(service::push::messageTopic("abc"), "courier/abc/message");
    EXPECT_EQ(service::push::notificationTopic("abc"), "courier/abc/notification");
    for (const char* bad : {"", "a/b", "a+", "#", "a\nb"})
        EXPECT_FALSE(service::push::isValidRegistrationId(bad)) << bad;
}

TEST_F(PushTest, MessageAndNotificationReachTheirTopics) {
    std::string error;
    QJsonObject record{{"id", "77"}, {"type", 1}};
    ASSERT_TRUE(local->publishMessage(kDevice, "ordernew", record, &error)) << error;
    ASSERT_TRUE(
        local->publishNotification(kDevice, "postmanpass", QJsonObject{}, "审核通过", 2, &error))
        << error;

    // Waits for both messages and expects them in the order they were published: message first,
    // then notification.
    auto got = subscriber.waitFor(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].topic, "courier/" + std::string(kDevice) + "/message");
    QJsonObject message = payload(got[0]);
    EXPECT_EQ(message.value("content_type").toString(), "ordernew");
    // A message carries the content type, with the record passed through unchanged as extras.
    EXPECT_EQ(message.value("extras").toObject(), record);

    EXPECT_EQ(got[1].topic, "courier/" + std::string(kDevice) + "/notification");
    QJsonObject notification = payload(got[1]);
    EXPECT_EQ(notification.value("content_type").toString(), "postmanpass");
    EXPECT_TRUE(notification.value("data").isObject());
    // A notification puts the alert text, the badge count and the default sound under aps, and
    // carries the data object alongside.
    QJsonObject aps = notification.value("aps").toObject();
    EXPECT_EQ(aps.value("alert").toString(), QString::fromUtf8("审核通过"));
    EXPECT_EQ(aps.value("badge").toInt(), 2);
    EXPECT_EQ(aps.value("sound").toString(), "default");
}

TEST_F(PushTest, AdminRoutePushesToACourierDevice) {
    ServiceClient client(local->baseUrl());
    std::string id = local->addAdmittedCourier("13812345678");
    client.session = local->signIn(id);
    // The courier registers kDevice as its push id. The admin push route then sends to that
    // device's message topic by courier id.
    ASSERT_EQ(client.post("/postman/pushid", R"({"pushId":"1a0018970a8b0c2d"})")
                  .json()
                  .value("state")
                  .toInt(),
              0);

    Reply sent =
        client.post("/admin/push", R"({"courierId":")" + id +
                                       R"(","content_type":"systemnotify","extras":{"k":"v"}})");
    // The status is checked before waiting, so a failure shows the reply body instead of a
    // timeout.
    ASSERT_EQ(sent.status, 200) << sent.body;
    auto got = subscriber.waitFor(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(payload(got[0]).value("content_type").toString(), "systemnotify");
    EXPECT_EQ(payload(got[0]).value("extras").toObject().value("k").toString(), "v");
}

TEST_F(PushTest, NewOrderIsOfferedToCouriersOnDutyAndGrabbedOnce) {
    ServiceClient first(local->baseUrl()), second(local->baseUrl());
    // Couriers a and b are added in state 3 (on duty) and the third in state 2 (off duty). Only a
    // has a push id, so of the two offered couriers only one is pushed.
    std::string a = local->addAdmittedCourier("13812345678", 3);
    std::string b = local->addAdmittedCourier("13812345679", 3);
    local->addAdmittedCourier("13812345670", 2);  // off duty: not offered
    local->service().updateCourier(a, [](service::Courier& c) { c.pushId = kDevice; });
    first.session = local->signIn(a);
    second.session = local->signIn(b);

    Reply created = first.post("/admin/orders", R"({"type":2,"shipping":12.5})");
    ASSERT_EQ(created.status, 200);
    QJsonObject order = created.json().value("order").toObject();
    // pushed counts only couriers that actually received a push, which here is 1.
    EXPECT_EQ(created.json().value("pushed").toInt(), 1);  // b has no device registered
    auto got = subscriber.waitFor(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(payload(got[0]).value("content_type").toString(), "ordernew");
    EXPECT_EQ(payload(got[0]).value("extras").toObject().value("id"), order.value("id"));
    // The push's extras carry the order id and the shipping value from the creation body.
    EXPECT_DOUBLE_EQ(payload(got[0]).value("extras").toObject().value("shipping").toDouble(), 12.5);

    std::string grab = R"({"id":")" + order.value("id").toString().toStdString() + R"("})";
    // b grabs the order first and gets state 0. a's later grab gets state 1 with a message, and
    // b's currentOrders becomes 1.
    EXPECT_EQ(second.post("/postman/order/catch", grab).json().value("state").toInt(), 0);
    QJsonObject late = first.post("/postman/order/catch", grab).json();
    EXPECT_EQ(late.value("state").toInt(), 1);
    EXPECT_FALSE(late.value("msg").toString().isEmpty());
    EXPECT_EQ(local->courier(b).currentOrders, 1);

    // b's list filtered by state=1 shows the grabbed order, whose own state is 3. The state=2
    // filter shows nothing.
    QJsonArray accepted = second.get("/postman/order/list?page=1&limit=10000&state=1")
                              .json()
                              .value("orders")
                              .toArray();
    ASSERT_EQ(accepted.size(), 1);
    EXPECT_EQ(accepted[0].toObject().value("state").toInt(), 3);
    EXPECT_TRUE(second.get("/postman/order/list?page=1&limit=10000&state=2")
                    .json()
                    .value("orders")
                    .toArray()
                    .isEmpty());
}

TEST(PushWithoutBroker, PublishFailsWithAReason) {
    // Port 1 has no listener, so publishing fails and fills error.
    LocalServiceFixture local("mqtt://127.0.0.1:1");  // nothing listens there
    std::string error;
    EXPECT_FALSE(local.publishMessage("abc", "ordernew", {}, &error));
    EXPECT_FALSE(error.empty());
    // error is cleared so the next message can only come from the second call, whose id is
    // rejected before any connection is tried.
    error.clear();
    EXPECT_FALSE(local.publishMessage("a/b", "ordernew", {}, &error));
    EXPECT_EQ(error, "invalid registration id");
}

}  // namespace
