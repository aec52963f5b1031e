// A batch or en-route order through the local service after the grab: its detail goes
// only to its holder, the bundle is picked up once, each member is delivered with the code
// of its own receiver, and the batch is finished with its last member.
#include "ServiceTestSupport.h"
#include "support/LocalServiceFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <set>

namespace {

struct Shape {
    int type;     // 1 batch, 2 en-route
    int members;  // 2 or 5
};

void PrintTo(const Shape& s, std::ostream* os) { *os << "type" << s.type << "x" << s.members; }

class BatchRoutesTest : public ::testing::TestWithParam<Shape> {
  protected:
    void SetUp() override {
        holder = local.addAdmittedCourier("13811110000", 3);
        other = local.addAdmittedCourier("13922220000", 3);
        holderClient.session = local.signIn(holder);
        otherClient.session = local.signIn(other);
    }
    static int stateOf(const Reply& reply) { return reply.json().value("state").toInt(); }
    QJsonObject detail(ServiceClient& client) {
        return client.get("/order/batch/detail?id=" + id).json();
    }
    std::vector<int> memberStates() {
        std::vector<int> states;
        for (const auto& m :
             detail(holderClient).value("batch").toObject().value("orders").toArray())
            states.push_back(m.toObject().value("state").toInt());
        return states;
    }
    int sendTo(const std::string& memberId, const std::string& code) {
        return stateOf(holderClient.post(
            "/postman/order/sendto",
            R"({"id":")" + memberId + R"(","dev":"0","code":")" + code + R"("})"));
    }

    LocalServiceFixture local;
    std::string holder, other, id;
    ServiceClient holderClient{local.baseUrl()}, otherClient{local.baseUrl()};
};

TEST_P(BatchRoutesTest, MembersAreDeliveredOneByOneAndTheLastFinishesTheBatch) {
    const Shape shape = GetParam();
    const QJsonObject batch =
        local.service().addBatch({{"type", shape.type}, {"cnt", shape.members}});
    id = batch.value("id").toString().toStdString();
    const QJsonArray members = batch.value("orders").toArray();
    ASSERT_EQ(members.size(), shape.members);
    std::set<QString> phones;
    for (const auto& m : members) phones.insert(m.toObject().value("phone").toString());
    EXPECT_EQ(int(phones.size()), shape.members) << "each member has its own receiver";

    // Before the grab nobody reads it or picks it up.
    EXPECT_EQ(detail(holderClient).value("state").toInt(), 1);
    EXPECT_EQ(stateOf(holderClient.get("/postman/order/batch/take?id=" + id)), 1);
    ASSERT_EQ(stateOf(holderClient.get("/postman/order/batch/catch?id=" + id)), 0);
    // The batch counts once among the holder's unfinished orders until its last member goes.
    const auto unfinished = [&] { return local.service().courier(holder)->currentOrders; };
    EXPECT_EQ(unfinished(), 1);

    const QJsonObject grabbed = detail(holderClient);
    EXPECT_EQ(grabbed.value("state").toInt(), 0);
    EXPECT_EQ(grabbed.value("batch").toObject().value("state").toInt(), 3);
    EXPECT_EQ(grabbed.value("batch").toObject().value("type").toInt(), shape.type);
    EXPECT_EQ(memberStates(), std::vector<int>(shape.members, 3));
    const Reply foreign = otherClient.get("/order/batch/detail?id=" + id);
    EXPECT_EQ(stateOf(foreign), 1);
    EXPECT_EQ(foreign.body.find(members.at(0).toObject().value("phone").toString().toStdString()),
              std::string::npos);

    // A member cannot be delivered before the bundle is picked up; only the holder picks it
    // up, and only once.
    const std::string first = members.at(0).toObject().value("id").toString().toStdString();
    EXPECT_EQ(sendTo(first, "000000"), 1);
    EXPECT_EQ(stateOf(otherClient.get("/postman/order/batch/take?id=" + id)), 1);
    ASSERT_EQ(stateOf(holderClient.get("/postman/order/batch/take?id=" + id)), 0);
    EXPECT_EQ(stateOf(holderClient.get("/postman/order/batch/take?id=" + id)), 1);
    EXPECT_EQ(memberStates(), std::vector<int>(shape.members, 4));
    EXPECT_EQ(local.service().batch(id)->value("state").toInt(), 4);

    for (int i = 0; i < shape.members; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject m = members.at(i).toObject();
        const std::string memberId = m.value("id").toString().toStdString();
        const std::string phone = m.value("phone").toString().toStdString();
        ASSERT_EQ(stateOf(holderClient.get("/code?phone=" + phone + "&type=1")), 0);
        const std::string code = local.codeFor(phone, 1);
        ASSERT_EQ(code.size(), 6u);
        // Another member's receiver code does not deliver this one.
        if (i + 1 < shape.members) {
            const std::string next =
                members.at(i + 1).toObject().value("id").toString().toStdString();
            EXPECT_EQ(sendTo(next, code), 1);
        }
        EXPECT_EQ(local.service().batch(id)->value("state").toInt(), 4);
        ASSERT_EQ(sendTo(memberId, code), 0);
        EXPECT_EQ(memberStates()[size_t(i)], 5);
        EXPECT_EQ(unfinished(), i + 1 < shape.members ? 1 : 0);
    }
    EXPECT_EQ(memberStates(), std::vector<int>(shape.members, 5));
    EXPECT_EQ(local.service().batch(id)->value("state").toInt(), 5);
    EXPECT_EQ(detail(holderClient).value("batch").toObject().value("state").toInt(), 5);
}

INSTANTIATE_TEST_SUITE_P(BatchesAndEnRouteOrders, BatchRoutesTest,
                         ::testing::Values(Shape{1, 2}, Shape{1, 5}, Shape{2, 2}, Shape{2, 5}));

}  // namespace
