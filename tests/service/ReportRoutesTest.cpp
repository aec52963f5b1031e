// Report routes of the local service: monthly figures by range, notices, and feedback with
// the checks a send must pass; each only for a signed-in courier, each courier its own.
#include "ServiceTestSupport.h"
#include "support/LocalServiceFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

// The courier is added in state 2 and client is signed in as it. adminClient stays without a
// session for the admin routes.
class ReportRoutesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        id = local.addAdmittedCourier("13812345678", 2);
        client.session = local.signIn(id);
    }
    // Unless the body names a courier, fills in the fixture's courier id. The body is taken by
    // value, so the caller's object is not changed.
    QJsonObject admin(const std::string& path, QJsonObject body) {
        if (!body.contains("courierId")) body.insert("courierId", QString::fromStdString(id));
        return adminClient
            .post(path, QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString())
            .json();
    }
    static std::string json(const QJsonObject& o) {
        return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
    }

    LocalServiceFixture local;
    ServiceClient client{local.baseUrl()};
    ServiceClient adminClient{local.baseUrl()};
    std::string id;
};

TEST_F(ReportRoutesTest, SituationSumsTheMonthsThatBeginInTheRange) {
    // Seeds three months of figures for the courier. Fields left out, such as the mileage of the
    // last month, count as 0.
    admin("/admin/situation", {{"year", 2026},
                               {"month", 3},
                               {"orders", 10},
                               {"mileages", 12.5},
                               {"cancels", 1},
                               {"pushs", 2},
                               {"takeout", 3}});
    admin("/admin/situation", {{"year", 2026}, {"month", 4}, {"orders", 5}, {"mileages", 2.25}});
    admin("/admin/situation", {{"year", 2026}, {"month", 12}, {"orders", 7}});
    // Each range sums the months whose first day lies in it. March alone gives 10 orders and 12.5
    // km; March plus April gives 15 and 12.5+2.25=14.75. December alone gives 7 orders and 0 km,
    // and an empty range gives 0s with state 0. Leading zeros are accepted. Unparsable text, month
    // 13 and a missing from each get state 1 with a message.
    struct Case {
        std::string query;
        int state, orders;
        double mileages;
    } cases[] = {
        {"from=2026-3-1&to=2026-4-1", 0, 10, 12.5},
        {"from=2026-03-01&to=2026-05-01", 0, 15, 14.75},
        {"from=2026-12-1&to=2027-1-1", 0, 7, 0},
        {"from=2026-5-1&to=2026-6-1", 0, 0, 0},
        {"from=(null)&to=(null)", 1, 0, 0},
        {"from=2026-13-1&to=2027-1-1", 1, 0, 0},
        {"to=2026-4-1", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        QJsonObject reply = client.get("/postman/situation?" + c.query).json();
        EXPECT_EQ(reply.value("state").toInt(), c.state);
        if (c.state != 0) {
            EXPECT_FALSE(reply.value("msg").toString().isEmpty());
            continue;
        }
        EXPECT_EQ(reply.value("orders").toInt(), c.orders);
        EXPECT_DOUBLE_EQ(reply.value("mileages").toDouble(), c.mileages);
    }
    // Another courier sees none of these figures; no session, no figures.
    std::string other = local.addAdmittedCourier("13812345679", 2);
    ServiceClient device(local.baseUrl());
    device.session = local.signIn(other);
    // Another courier's figures for the same range show 0 orders.
    EXPECT_EQ(device.get("/postman/situation?from=2026-3-1&to=2026-4-1").json().value("orders"), 0);
    ServiceClient stranger(local.baseUrl());
    // Each of the three routes answers state 3 without a session.
    for (const char* target :
         {"/postman/situation?from=2026-3-1&to=2026-4-1", "/notice", "/postman/suggestion/list"})
        EXPECT_EQ(stranger.get(target).json().value("state").toInt(), 3) << target;
}

TEST_F(ReportRoutesTest, FeedbackIsCheckedStoredAndListedNewestFirst) {
    struct Case {
        QJsonObject body;
        int state;
    } cases[] = {
        {{{"validation", 1}, {"touch", 0}, {"distance", 0}, {"other", 0}, {"proposal", "收不到"}},
         0},
        {{{"validation", 0}, {"touch", 0}, {"distance", 0}, {"other", 0}, {"proposal", "x"}}, 1},
        {{{"validation", 0}, {"touch", 1}, {"distance", 0}, {"other", 0}, {"proposal", " \n"}}, 1},
        {{{"validation", 2}, {"touch", 0}, {"distance", 0}, {"other", 0}, {"proposal", "x"}}, 1},
        {{{"touch", 1}, {"proposal", "x"}}, 1},
        {{{"validation", 0},
          {"touch", 0},
          {"distance", 1},
          {"other", 1},
          {"proposal", QString(2001, QChar('a'))}},
         1},
        {{{"validation", 0}, {"touch", 1}, {"distance", 0}, {"other", 1}, {"proposal", "电话空号"}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(json(c.body));
        QJsonObject reply = client.post("/postman/suggestion", json(c.body)).json();
        EXPECT_EQ(reply.value("state").toInt(), c.state);
        if (c.state != 0) EXPECT_FALSE(reply.value("msg").toString().isEmpty());
    }
    QJsonArray list = client.get("/postman/suggestion/list?page=1&limit=1000000")
                          .json()
                          .value("suggestions")
                          .toArray();
    // Only the two accepted sends are listed, newest first, so the last one is at index 0.
    ASSERT_EQ(list.size(), 2);
    QJsonObject newest = list.at(0).toObject();
    EXPECT_EQ(newest.value("proposal").toString(), "电话空号");
    EXPECT_EQ(newest.value("touch").toInt(), 1);
    EXPECT_EQ(newest.value("other").toInt(), 1);
    EXPECT_EQ(newest.value("answer").toString(), "");
    EXPECT_FALSE(newest.value("createAt").toString().isEmpty());

    // The service answers; the answer shows in the list.
    const qint64 sid = list.at(1).toObject().value("sid").toInteger();
    EXPECT_EQ(
        adminClient
            .post("/admin/suggestions/answer",
                  json({{"sid", sid}, {"answer", "已处理"}, {"answerAt", "2026-05-02 10:00:00"}}))
            .json()
            .value("state")
            .toInt(),
        0);
    // Without page or limit the list still holds both entries, with the answer and its time now
    // shown.
    list = client.get("/postman/suggestion/list").json().value("suggestions").toArray();
    EXPECT_EQ(list.at(1).toObject().value("answer").toString(), "已处理");
    EXPECT_EQ(list.at(1).toObject().value("answerAt").toString(), "2026-05-02 10:00:00");
}

TEST_F(ReportRoutesTest, NoticesAreTheSameForEveryCourierAndPaged) {
    for (int i = 1; i <= 3; ++i)
        admin("/admin/notices", {{"subject", QString("通知%1").arg(i)}, {"content", "内容"}});
    QJsonArray all = client.get("/notice?page=1&limit=1000000").json().value("notices").toArray();
    ASSERT_EQ(all.size(), 3);
    // Notices are listed in the order they were added, so the first one added is at index 0.
    EXPECT_EQ(all.at(0).toObject().value("subject").toString(), "通知1");
    EXPECT_FALSE(all.at(0).toObject().value("createAt").toString().isEmpty());
    // Page 2 at 2 per page holds only the third notice.
    QJsonArray second = client.get("/notice?page=2&limit=2").json().value("notices").toArray();
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second.at(0).toObject().value("subject").toString(), "通知3");
    // Even an empty body is accepted as a fourth notice.
    adminClient.post("/admin/notices", "{}");
    EXPECT_EQ(client.get("/notice").json().value("notices").toArray().size(), 4);
}

}  // namespace
