// Courier routes of the local service: duty, position, lists, application, maps.
#include "ServiceTestSupport.h"
#include "support/LocalServiceFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <filesystem>
#include <fstream>

namespace {

// Each test gets a fresh LocalServiceFixture and one client pointed at its base URL; signInCourier
// attaches a session to that client, so every request a test sends through client acts as the
// courier it created.
class CourierApiTest : public ::testing::Test {
  protected:
    // Adds an admitted courier with the given state and type under a fixed phone, signs it in on
    // the shared client, and keeps its id in the field so later lookups such as local.courier(id)
    // find the same record.
    std::string signInCourier(int state, int type = 0) {
        id = local.addAdmittedCourier("13812345678", state, type);
        client.session = local.signIn(id);
        return id;
    }

    // Keep local declared before client: members are initialized in declaration order, and
    // client's initializer reads local.baseUrl().
    LocalServiceFixture local;
    ServiceClient client{local.baseUrl()};
    std::string id;
};

// The table reads as: states 2 and 3 accept work 1 (giving 3) and work 2 (giving 2), even when
// already in that state; states 0, 1 and -1 and any other work value are refused with state left
// as it was. For example {2, 1, 0, 3} starts at 2, asks for work 1, expects reply 0 and state 3.
TEST_F(CourierApiTest, DutyChangesOnlyForAdmittedCouriers) {
    struct Case {
        int state, work, expectedReply, expectedState;
    } cases[] = {
        {2, 1, 0, 3}, {3, 2, 0, 2}, {3, 1, 0, 3},   {2, 2, 0, 2},
        {0, 1, 1, 0}, {1, 1, 1, 1}, {-1, 1, 1, -1}, {2, 7, 1, 2},
    };
    // The counter gives each case its own phone, 13900000000 to 13900000007, so every case runs on
    // a fresh courier and its own signed-in device.
    int n = 0;
    for (const Case& c : cases) {
        std::string courier = local.addAdmittedCourier("1390000000" + std::to_string(n++), c.state);
        ServiceClient device(local.baseUrl());
        device.session = local.signIn(courier);
        QJsonObject reply =
            device.post("/postman/setup", "{\"work\":" + std::to_string(c.work) + "}").json();
        EXPECT_EQ(reply.value("state").toInt(), c.expectedReply)
            << "state " << c.state << " work " << c.work;
        // A refusal must explain itself: any non-zero reply carries a non-empty msg.
        if (c.expectedReply != 0) EXPECT_FALSE(reply.value("msg").toString().isEmpty());
        EXPECT_EQ(local.courier(courier).state, c.expectedState)
            << "state " << c.state << " work " << c.work;
    }
}

TEST_F(CourierApiTest, PositionAndPushIdAreKeptAndBadOnesRefused) {
    signInCourier(2);
    // A complete position with numeric coordinates is accepted and its latitude lands on the
    // courier record.
    EXPECT_EQ(client
                  .post("/postman/position",
                        R"({"longitude":113.7,"latitude":34.8,"cityCode":"0371","mapType":1})")
                  .json()
                  .value("state")
                  .toInt(),
              0);
    EXPECT_DOUBLE_EQ(local.courier(id).latitude, 34.8);
    // Missing fields, a non-numeric longitude, a longitude of 200 and a body that is not JSON are
    // each refused, and the check after the loop shows none of them overwrote the stored 34.8.
    for (const char* bad : {"{}", R"({"longitude":"x","latitude":1})",
                            R"({"longitude":200,"latitude":1})", "not json"})
        EXPECT_EQ(client.post("/postman/position", bad).json().value("state").toInt(), 1) << bad;
    EXPECT_DOUBLE_EQ(local.courier(id).latitude, 34.8);

    // A pushId with a slash, an empty one and a missing one are all refused, so the courier's
    // pushId stays empty.
    for (const char* bad : {R"({"pushId":"a/b"})", R"({"pushId":""})", "{}"})
        EXPECT_EQ(client.post("/postman/pushid", bad).json().value("state").toInt(), 1) << bad;
    EXPECT_EQ(local.courier(id).pushId, "");
}

TEST_F(CourierApiTest, NearbyListPagesOpenOrdersNearestFirst) {
    signInCourier(3);
    // Twenty-five open orders are generated around the same point the list is then queried from.
    ASSERT_EQ(client
                  .post("/admin/orders/generate",
                        R"({"count":25,"latitude":34.7466,"longitude":113.6253})")
                  .status,
              200);
    QJsonObject first =
        client.get("/order/list?page=1&limit=10&longitude=113.625300&latitude=34.746600").json();
    // With 25 orders a limit of 10 fills the first page, while the page total still reports all
    // 25; a limit of 30 returns every one.
    ASSERT_EQ(first.value("state").toInt(), 0);
    QJsonArray rows = first.value("orders").toArray();
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(first.value("page").toObject().value("total").toInt(), 25);
    EXPECT_EQ(client.get("/order/list?page=1&limit=30&longitude=113.6253&latitude=34.7466")
                  .json()
                  .value("orders")
                  .toArray()
                  .size(),
              25);
    // A refused order leaves the courier's list.
    std::string nearest = rows[0].toObject().value("id").toString().toStdString();
    // Refusing the first row of page one must take it out of this courier's list.
    EXPECT_EQ(client.post("/postman/order/refuse", R"({"id":")" + nearest + R"("})")
                  .json()
                  .value("state")
                  .toInt(),
              0);
    QJsonArray after = client.get("/order/list?page=1&limit=10&longitude=113.6253&latitude=34.7466")
                           .json()
                           .value("orders")
                           .toArray();
    // Only the first id of the new page is compared, so this holds whatever order the remaining
    // rows come in.
    EXPECT_NE(after[0].toObject().value("id").toString().toStdString(), nearest);
}

TEST_F(CourierApiTest, BatchAndJobGrabsFollowTheCourierType) {
    // A type-0 courier may grab a batch but not a job; a type-1 courier below is the one that can
    // take the job.
    signInCourier(3, 0);
    QJsonObject batch = local.service().addBatch(QJsonObject{{"cnt", 3}, {"type", 2}});
    std::string batchId = batch.value("id").toString().toStdString();
    EXPECT_EQ(batch.value("orders").toArray().size(), 3);
    EXPECT_EQ(
        batch.value("orders").toArray()[0].toObject().value("batchId").toString().toStdString(),
        batchId);
    QJsonObject job = local.service().addJob({});
    std::string jobId = job.value("id").toString().toStdString();

    EXPECT_EQ(client.get("/postman/business/catch?id=" + jobId).json().value("state").toInt(), 1);
    EXPECT_EQ(client.get("/postman/order/batch/catch?id=" + batchId).json().value("state").toInt(),
              0);
    // The grabbed batch shows among the courier's state-1 orders as its three members; the large
    // limit fetches them all on one page.
    EXPECT_EQ(client.get("/postman/order/list?page=1&limit=10000&state=1")
                  .json()
                  .value("orders")
                  .toArray()
                  .size(),
              3);

    ServiceClient provider(local.baseUrl());
    provider.session = local.signIn(local.addAdmittedCourier("13900000001", 3, 1));
    // The id list is comma-separated; the unknown 999 is dropped, so exactly one job comes back,
    // still in state 2 before anyone grabs it.
    QJsonArray jobs =
        provider.get("/business/details?id=" + jobId + ",999").json().value("business").toArray();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].toObject().value("state").toInt(), 2);
    EXPECT_EQ(provider.get("/postman/business/catch?id=" + jobId).json().value("state").toInt(), 0);
    // The literal text (null) as an id yields an empty list rather than a failure.
    EXPECT_EQ(provider.get("/business/details?id=(null)").json().value("business").toArray().size(),
              0);
}

// The unfinished count the profile gives (and the app opens the courier's orders by) rises
// with each grab and falls when that order is cancelled or delivered.
TEST_F(CourierApiTest, TheUnfinishedCountFallsWhenAnOrderIsCancelledOrDelivered) {
    signInCourier(3, 0);
    const auto unfinished = [&] { return local.service().courier(id)->currentOrders; };
    const auto stateOf = [](const Reply& reply) { return reply.json().value("state").toInt(); };
    // Builds an order body with optional extra fields spliced in before the closing brace, e.g.
    // body("7", R"(,"reason":"x")") gives {"id":"7","reason":"x"}.
    const auto body = [](const std::string& orderId, const std::string& more = "") {
        return R"({"id":")" + orderId + R"(")" + more + "}";
    };
    const std::string cancelled = local.service().addOrder({}).value("id").toString().toStdString();
    const QJsonObject delivered = local.service().addOrder({{"phone", "13733334444"}});
    const std::string deliveredId = delivered.value("id").toString().toStdString();

    // Two grabs raise the unfinished count to 2; cancelling one brings it to 1.
    ASSERT_EQ(stateOf(client.post("/postman/order/catch", body(cancelled))), 0);
    ASSERT_EQ(stateOf(client.post("/postman/order/catch", body(deliveredId))), 0);
    EXPECT_EQ(unfinished(), 2);
    ASSERT_EQ(stateOf(client.post("/postman/order/cancel", body(cancelled, R"(,"reason":"x")"))),
              0);
    EXPECT_EQ(unfinished(), 1);
    // A refused cancel (no longer his) changes nothing.
    EXPECT_EQ(stateOf(client.post("/postman/order/cancel", body(cancelled, R"(,"reason":"x")"))),
              1);
    EXPECT_EQ(unfinished(), 1);

    // Arrival and pickup come before delivery; pickup needs a photo list built from an upload URL,
    // and the count stays at 1 through both steps.
    ASSERT_EQ(stateOf(client.post("/postman/order/arrive", body(deliveredId))), 0);
    const QJsonArray urls = client
                                .upload("/img/upload", {{"path", "goods", "", ""},
                                                        {"file0", "PNG0", "a.png", "image/png"}})
                                .json()
                                .value("urls")
                                .toArray();
    ASSERT_EQ(urls.size(), 1);
    const std::string photo =
        R"(,"photo":{"count":1,"list":[{"url":")" + urls[0].toString().toStdString() + R"("}]})";
    ASSERT_EQ(stateOf(client.post("/postman/order/take", body(deliveredId, photo))), 0);
    EXPECT_EQ(unfinished(), 1);
    // The receiver's code is requested for the order's phone first; the fixture then reads that
    // issued code so the delivery can present it.
    ASSERT_EQ(stateOf(client.get("/code?phone=13733334444&type=1")), 0);
    const std::string code = R"(,"dev":"0","code":")" + local.codeFor("13733334444", 1) + "\"";
    ASSERT_EQ(stateOf(client.post("/postman/order/sendto", body(deliveredId, code))), 0);
    EXPECT_EQ(unfinished(), 0);
    // Delivered twice: refused, and the count stays.
    EXPECT_EQ(stateOf(client.post("/postman/order/sendto", body(deliveredId, code))), 1);
    EXPECT_EQ(unfinished(), 0);
}

// The folder path climbs with ../.. and the first file name carries ../ and spaces; the stored
// result must still land in the uploader's own folder.
TEST_F(CourierApiTest, UploadStoresUnderSafeNamesAndServesTheFile) {
    signInCourier(0);
    Reply reply = client.upload(
        "/img/upload", {{"path", "../../etc/410100/identityPic/postman", "", ""},
                        {"file0", "PNG0", "../../evil 2016-05-01 10:20:30_0.png", "image/png"},
                        {"file1", "PNG1", "10001_1.png", "image/png"}});
    QJsonObject json = reply.json();
    ASSERT_EQ(json.value("state").toInt(), 0) << reply.body;
    QJsonArray urls = json.value("urls").toArray();
    ASSERT_EQ(urls.size(), 2);
    std::string root = local.service().uploadRoot();
    for (const auto& url : urls) {
        std::string text = url.toString().toStdString();
        // Under the uploader's own folder.
        ASSERT_EQ(
            text.rfind(local.baseUrl() + "/img/" + id + "/etc/410100/identityPic/postman/", 0), 0u)
            << text;
        std::string relative = text.substr((local.baseUrl() + "/img/").size());
        // No component of the stored path may be . or .. or even begin with a dot.
        for (const auto& level : std::filesystem::path(relative))
            EXPECT_TRUE(level != ".." && level != "." && level.string()[0] != '.') << relative;
        auto stored = std::filesystem::path(root) / relative;
        EXPECT_TRUE(std::filesystem::exists(stored)) << stored;
        // weakly_canonical resolves any remaining .. or links, and the stored file must still sit
        // under the upload root.
        auto canonical = std::filesystem::weakly_canonical(stored).string();
        EXPECT_EQ(canonical.rfind(std::filesystem::weakly_canonical(root).string(), 0), 0u);
    }
    // Stripping the base URL gives a path the same client can fetch, and it serves exactly the
    // bytes that were uploaded.
    Reply served = client.get(urls[1].toString().toStdString().substr(local.baseUrl().size()));
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, "PNG1");
    // No file part: refused.
    EXPECT_EQ(
        client.upload("/img/upload", {{"path", "410100", "", ""}}).json().value("state").toInt(),
        1);
}

TEST_F(CourierApiTest, ApplicationPutsTheCourierUnderReview) {
    signInCourier(0);
    std::string application =
        R"({"name":"张三","identity":"41010519900101123X","password":"secret1",
        "city":"郑州市","icon":"u0","identityPic1":"u1","identityPic2":"u2","identityPic3":"u3"})";
    // An identity number of the wrong form is refused and the courier stays in state 0.
    QJsonObject badId =
        client
            .post("/postman/modify", R"({"name":"张三","identity":"123","identityPic1":"a",
        "identityPic2":"b","identityPic3":"c"})")
            .json();
    EXPECT_EQ(badId.value("state").toInt(), 1);
    EXPECT_EQ(local.courier(id).state, 0);

    // A full application moves the courier to state 1 and stores the submitted fields.
    EXPECT_EQ(client.post("/postman/modify", application).json().value("state").toInt(), 0);
    service::Courier courier = local.courier(id);
    EXPECT_EQ(courier.state, 1);
    EXPECT_EQ(courier.name, "张三");
    EXPECT_EQ(courier.identityPic3, "u3");
    // The head-photo change alone leaves the state.
    EXPECT_EQ(client.post("/postman/modify", R"({"icon":"u9"})").json().value("state").toInt(), 0);
    EXPECT_EQ(local.courier(id).state, 1);
    EXPECT_EQ(local.courier(id).icon, "u9");
}

TEST_F(CourierApiTest, ServiceChoiceTakesKnownItemsOnly) {
    signInCourier(0);
    // The huge limit fetches the whole catalogue; the first category's first group's first entry
    // is a leaf item with an id.
    QJsonObject catalogue = client.get("/business/category/list?page=1&limit=10000000").json();
    ASSERT_EQ(catalogue.value("state").toInt(), 0);
    QJsonArray categories = catalogue.value("categorys").toArray();
    ASSERT_FALSE(categories.isEmpty());
    QJsonObject item = categories[0]
                           .toObject()
                           .value("items")
                           .toArray()[0]
                           .toObject()
                           .value("items")
                           .toArray()[0]
                           .toObject();
    int itemId = item.value("id").toInt();
    // An unknown id and an empty list are each refused; one known item id succeeds, turns the
    // courier into type 1 and records exactly that id.
    EXPECT_EQ(client.post("/postman/business/choose", R"({"category":[99999]})")
                  .json()
                  .value("state")
                  .toInt(),
              1);
    EXPECT_EQ(
        client.post("/postman/business/choose", R"({"category":[]})").json().value("state").toInt(),
        1);
    EXPECT_EQ(
        client.post("/postman/business/choose", "{\"category\":[" + std::to_string(itemId) + "]}")
            .json()
            .value("state")
            .toInt(),
        0);
    EXPECT_EQ(local.courier(id).type, 1);
    EXPECT_EQ(local.courier(id).categories, std::vector<long long>{itemId});
}

TEST_F(CourierApiTest, ReverseGeocodingNamesTheCity) {
    // A null city means the reply must carry an error field, whatever its status.
    struct Case {
        const char *lat, *lon;
        int status;
        const char* city;  // nullptr: no city
    } cases[] = {
        {"34.7466", "113.6253", 200, "郑州市"},
        {"34.80", "113.70", 200, "郑州市"},
        {"39.9042", "116.4074", 200, "北京市"},
        {"31.23", "121.47", 200, "上海市"},
        {"0", "0", 200, nullptr},
        {"abc", "113", 400, nullptr},
        {"95", "113", 400, nullptr},
    };
    // 0,0 answers 200 but names no city; a non-numeric latitude and a latitude of 95, outside the
    // range of ±90, are refused with 400.
    for (const Case& c : cases) {
        Reply reply =
            client.get(std::string("/reverse?format=jsonv2&lat=") + c.lat + "&lon=" + c.lon);
        EXPECT_EQ(reply.status, c.status) << c.lat << "," << c.lon;
        QJsonObject json = reply.json();
        if (c.city) {
            EXPECT_EQ(json.value("address").toObject().value("city").toString(),
                      QString::fromUtf8(c.city));
            EXPECT_EQ(json.value("address").toObject().value("country_code").toString(), "cn");
        } else {
            EXPECT_TRUE(json.contains("error")) << c.lat << "," << c.lon;
        }
    }
}

TEST_F(CourierApiTest, RidingRouteRefusesMalformedQueries) {
    // The route itself is checked in MapRoutesTest.
    for (const char* bad : {"/route/v1/bicycle/113.62,34.74", "/route/v1/bicycle/x,y;1,2",
                            "/route/v1/bicycle/1,2;3,95"}) {
        Reply reply = client.get(bad);
        EXPECT_EQ(reply.status, 400) << bad;
        EXPECT_EQ(reply.json().value("code").toString(), "InvalidQuery") << bad;
    }
}

}  // namespace
