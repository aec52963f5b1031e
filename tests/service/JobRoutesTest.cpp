// Local-service jobs at the service: the provider's detail, lists and cancellation, and the
// customer's side through the admin route, with its status pushes through a real broker.
#include "PushTopics.h"
#include "ServiceTestSupport.h"
#include "support/BrokerFixture.h"
#include "support/LocalServiceFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

// Fixture for the job routes: a real broker, a local service that pushes through it, a subscriber
// on one device's message and notification topics, and a signed-in provider whose registered push
// id is that device.
class JobRoutesTest : public ::testing::Test {
  protected:
    // The order matters: the broker must run before the service is given its url, and the
    // subscriber must be listening before any job moves, or early pushes are lost and waitFor
    // comes back short.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(broker.start(&error)) << error;
        // The service is built here, not as a plain member, because it needs the broker's url,
        // which exists only once the broker has started.
        local = std::make_unique<LocalServiceFixture>(broker.url());
        ASSERT_TRUE(subscriber.subscribe(
            broker.port(),
            {service::push::messageTopic(kDevice), service::push::notificationTopic(kDevice)}));
        provider = local->addAdmittedCourier("13812345678", 3, 1);
        client = std::make_unique<ServiceClient>(local->baseUrl());
        client->session = local->signIn(provider);
        // The push id sent here is the same string as kDevice. If they differ, the service pushes
        // to topics nobody hears, and the push checks in the tests fail.
        ASSERT_EQ(client->post("/postman/pushid", R"({"pushId":"6c0018970a8b0c2d"})")
                      .json()
                      .value("state")
                      .toInt(),
                  0);
    }
    // A job grabbed by the provider (state 3).
    std::string grabbedJob(QJsonObject fields = {}) {
        // A price of 66 replaces any price in fields; the finish test expects the provider's lucre
        // to become exactly this 66.
        fields.insert("price", 66);
        const std::string id = local->service().addJob(fields).value("id").toString().toStdString();
        // Grabbing through the provider's own catch route is what puts the job in state 3 under
        // this provider. It is EXPECT, not ASSERT, because the helper returns a value.
        EXPECT_EQ(client->get("/postman/business/catch?id=" + id).json().value("state").toInt(), 0);
        return id;
    }
    // Posts the customer's side of a job move through the admin route; the "action" in the body
    // picks the move, and callers check the HTTP status (200, 404 or 409).
    Reply move(const std::string& id, const std::string& body) {
        return client->post("/admin/jobs/" + id, body);
    }
    // Dereferences the looked-up job without a check, so it is only called with ids of jobs that
    // exist.
    int stateOf(const std::string& id) const {
        return local->service().job(id)->value("state").toInt();
    }
    static QJsonObject payload(const MqttSubscriber::Message& m) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(m.payload)).object();
    }
    // The ids in one of the provider's lists. A limit of 150 keeps every job these tests make on
    // page 1. Type 1 holds the grabbed and confirmed jobs and type 2 the finished ones, as the
    // tests below show.
    std::vector<std::string> listed(int type) {
        std::vector<std::string> out;
        const QJsonObject reply =
            client->get("/postman/business/list?page=1&limit=150&type=" + std::to_string(type))
                .json();
        EXPECT_EQ(reply.value("state").toInt(), 0);
        for (const auto& job : reply.value("business").toArray())
            out.push_back(job.toObject().value("id").toString().toStdString());
        return out;
    }

    static constexpr const char* kDevice = "6c0018970a8b0c2d";
    BrokerFixture broker;
    std::unique_ptr<LocalServiceFixture> local;
    MqttSubscriber subscriber;
    std::unique_ptr<ServiceClient> client;
    std::string provider;
};

}  // namespace

// confirm, finish with the evaluation, then evaluate again: each move pushes its status with
// the job record to the provider's device (as a message or a notification) and the lists
// follow the job; moves from the wrong state and bad scores are refused and change nothing.
TEST_F(JobRoutesTest, CustomerMovesAJobAndTheProviderHearsOfIt) {
    const std::string id = grabbedJob();
    EXPECT_EQ(listed(1), std::vector<std::string>{id});

    // Finish before confirm is a wrong-state move: 409, and the job stays grabbed (3).
    EXPECT_EQ(move(id, R"({"action":"finish"})").status, 409) << "not confirmed yet";
    EXPECT_EQ(stateOf(id), 3);
    Reply confirmed = move(id, R"({"action":"confirm"})");
    ASSERT_EQ(confirmed.status, 200) << confirmed.body;
    // The confirm reply reports one push sent, which is the businessconfirm message checked at the
    // end.
    EXPECT_EQ(confirmed.json().value("pushed").toInt(), 1);
    EXPECT_EQ(stateOf(id), 4);

    // An evaluation of 7 and a speed given as a string are both refused with 409, and neither
    // changes the state, which stays 4.
    EXPECT_EQ(move(id, R"({"action":"finish","evaluation":7})").status, 409);
    EXPECT_EQ(move(id, R"({"action":"finish","speed":"fast"})").status, 409);
    EXPECT_EQ(stateOf(id), 4);
    // "via":"notification" sends this push on the notification topic. A fractional speed (2.5) and
    // an empty evaluationContent are accepted and stored as given.
    Reply finished = move(id, R"({"action":"finish","via":"notification","evaluation":3,)"
                              R"("attitude":5,"speed":2.5,"fee":4,"evaluationContent":""})");
    ASSERT_EQ(finished.status, 200) << finished.body;
    const QJsonObject job = *local->service().job(id);
    EXPECT_EQ(job.value("state").toInt(), 5);
    EXPECT_EQ(job.value("evaluation").toInt(), 3);
    EXPECT_EQ(job.value("speed").toDouble(), 2.5);
    EXPECT_EQ(job.value("evaluationContent").toString(), "");
    EXPECT_EQ(listed(1), std::vector<std::string>{});
    EXPECT_EQ(listed(2), std::vector<std::string>{id});
    // The finished job's price, 66 from grabbedJob, is credited to the provider's lucre.
    EXPECT_EQ(local->courier(provider).lucre, 66);

    // Evaluating a finished job again replaces its evaluation, 3 becoming 5.
    ASSERT_EQ(move(id, R"({"action":"evaluate","evaluation":5,"evaluationContent":"好"})").status,
              200);
    EXPECT_EQ(local->service().job(id)->value("evaluation").toInt(), 5);

    // Only confirm and finish push, so exactly two messages arrive, in that order. The message
    // carries the job under "extras" and the notification carries it under "data".
    auto got = subscriber.waitFor(2);
    ASSERT_EQ(got.size(), 2u) << "evaluating pushes nothing";
    EXPECT_EQ(got[0].topic, service::push::messageTopic(kDevice));
    EXPECT_EQ(payload(got[0]).value("content_type").toString(), "businessconfirm");
    EXPECT_EQ(payload(got[0]).value("extras").toObject().value("id").toString(),
              QString::fromStdString(id));
    EXPECT_EQ(got[1].topic, service::push::notificationTopic(kDevice));
    EXPECT_EQ(payload(got[1]).value("content_type").toString(), "businessfinish");
    EXPECT_EQ(payload(got[1]).value("data").toObject().value("id").toString(),
              QString::fromStdString(id));
}

TEST_F(JobRoutesTest, ChangeAndCancelByTheCustomer) {
    // Two grabbed jobs, so that the change and the cancel can be checked apart.
    const std::string changed = grabbedJob(), cancelled = grabbedJob();
    ASSERT_EQ(move(changed, R"({"action":"change"})").status, 200);
    // A change reopens the job (state 2) and detaches it from the provider, whose detail route now
    // refuses it with state 1.
    EXPECT_EQ(stateOf(changed), 2) << "open for another provider";
    EXPECT_EQ(client->get("/business/detail?id=" + changed).json().value("state").toInt(), 1)
        << "no longer the provider's job";
    ASSERT_EQ(move(cancelled, R"({"action":"cancel"})").status, 200);
    EXPECT_EQ(stateOf(cancelled), -1);
    EXPECT_EQ(listed(1), std::vector<std::string>{});
    auto got = subscriber.waitFor(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(payload(got[0]).value("content_type").toString(), "businesschange");
    EXPECT_EQ(payload(got[1]).value("content_type").toString(), "businesscancel");
    // An unknown job id gives 404, and a "grab" action on the reopened job is refused with 409.
    EXPECT_EQ(move("nope", R"({"action":"confirm"})").status, 404);
    EXPECT_EQ(move(changed, R"({"action":"grab"})").status, 409);
}

// The detail is the provider's own job only; the provider cancels a job that waits for the
// customer, with a reason, and nothing else.
TEST_F(JobRoutesTest, ProviderDetailAndCancel) {
    // A field given to addJob, here categoryName, comes back unchanged in the provider's detail.
    const std::string mine = grabbedJob({{"categoryName", "月嫂"}});
    const QJsonObject detail = client->get("/business/detail?id=" + mine).json();
    EXPECT_EQ(detail.value("state").toInt(), 0);
    EXPECT_EQ(detail.value("business").toObject().value("categoryName").toString(), "月嫂");

    // A grabbed job held by a different postmanId, so that neither the detail nor the cancel of
    // this provider may touch it.
    const std::string other = local->service()
                                  .addJob({{"state", 3}, {"postmanId", "someone"}})
                                  .value("id")
                                  .toString()
                                  .toStdString();
    EXPECT_EQ(client->get("/business/detail?id=" + other).json().value("state").toInt(), 1);
    EXPECT_EQ(client->post("/postman/business/cancel", R"({"id":")" + other + R"(","reason":"x"})")
                  .json()
                  .value("state")
                  .toInt(),
              1);
    EXPECT_EQ(stateOf(other), 3);

    // A reason of only spaces counts as no reason: refused, and the job is left as it was.
    EXPECT_EQ(client->post("/postman/business/cancel", R"({"id":")" + mine + R"(","reason":"  "})")
                  .json()
                  .value("state")
                  .toInt(),
              1)
        << "a reason is needed";
    const QJsonObject cancelled =
        client->post("/postman/business/cancel", R"({"id":")" + mine + R"(","reason":"临时有事"})")
            .json();
    EXPECT_EQ(cancelled.value("state").toInt(), 0)
        << cancelled.value("msg").toString().toStdString();
    EXPECT_EQ(stateOf(mine), -1);
    EXPECT_EQ(local->service().job(mine)->value("cancelReason").toString(), "临时有事");

    // Once the customer has confirmed a job, the provider can no longer cancel it.
    const std::string confirmed = grabbedJob();
    ASSERT_EQ(move(confirmed, R"({"action":"confirm"})").status, 200);
    EXPECT_EQ(
        client->post("/postman/business/cancel", R"({"id":")" + confirmed + R"(","reason":"x"})")
            .json()
            .value("msg")
            .toString(),
        "客户已确认的服务无法取消");
    // List type 3 is not one the route serves, so it answers with state 1.
    EXPECT_EQ(client->get("/postman/business/list?type=3").json().value("state").toInt(), 1);
}
