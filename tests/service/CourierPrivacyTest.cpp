// What one courier may see of another through the local service: their own record, the
// orders they hold and their own uploads, nothing more.
#include "ServiceTestSupport.h"
#include "support/LocalServiceFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

class CourierPrivacyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        alice = local.addAdmittedCourier("13811110000");
        bob = local.addAdmittedCourier("13922220000");
        local.service().updateCourier(bob, [](service::Courier& c) {
            c.identity = "41010519900101123X";
            c.bankNumber = "6222020202020202020";
        });
        aliceClient.session = local.signIn(alice);
        bobClient.session = local.signIn(bob);
    }

    // The URLs of one upload of `files` (name, content) into `folder`.
    std::vector<std::string> upload(ServiceClient& client, const std::string& folder,
                                    const std::vector<std::pair<std::string, std::string>>& files) {
        httplib::MultipartFormDataItems items{{"path", folder, "", ""}};
        int i = 0;
        for (const auto& [name, content] : files)
            items.push_back({"file" + std::to_string(i++), content, name, "image/png"});
        const QJsonObject reply = client.upload("/img/upload", items).json();
        EXPECT_EQ(reply.value("state").toInt(), 0);
        std::vector<std::string> urls;
        for (const auto& url : reply.value("urls").toArray())
            urls.push_back(url.toString().toStdString().substr(local.baseUrl().size()));
        return urls;
    }

    LocalServiceFixture local;
    std::string alice, bob;
    ServiceClient aliceClient{local.baseUrl()}, bobClient{local.baseUrl()};
};

TEST_F(CourierPrivacyTest, ACourierReadsOnlyTheirOwnRecord) {
    const QJsonObject own = aliceClient.get("/profile?id=" + alice + "&type=2").json();
    EXPECT_EQ(own.value("state").toInt(), 0);
    EXPECT_EQ(own.value("postman").toObject().value("id").toString().toStdString(), alice);

    for (const std::string& id : {bob, std::string("(null)"), std::string(), alice + "0"}) {
        const Reply reply = aliceClient.get("/profile?id=" + id + "&type=2");
        EXPECT_EQ(reply.json().value("state").toInt(), 1) << id;
        EXPECT_FALSE(reply.json().contains("postman")) << id;
        for (const char* secret : {"13922220000", "41010519900101123X", "6222020202020202020"})
            EXPECT_EQ(reply.body.find(secret), std::string::npos) << id;
    }
}

TEST_F(CourierPrivacyTest, AnOrdersDetailGoesOnlyToTheCourierHoldingIt) {
    const auto detail = [&](ServiceClient& client, const QJsonValue& id) {
        return client.get("/order/detailWithPostman?id=" + id.toString().toStdString());
    };
    const QJsonObject order = local.service().addOrder(
        {{"name", "王五"}, {"phone", "13733334444"}, {"end", "郑州市二七区大学路"}});
    const QJsonObject batch = local.service().addBatch({{"cnt", 2}});
    const QJsonValue member = batch.value("orders").toArray().at(0).toObject().value("id");

    // Open offers: nobody holds them yet.
    for (ServiceClient* client : {&aliceClient, &bobClient}) {
        EXPECT_EQ(detail(*client, order.value("id")).json().value("state").toInt(), 1);
        EXPECT_EQ(detail(*client, member).json().value("state").toInt(), 1);
    }

    ASSERT_EQ(aliceClient
                  .post("/postman/order/catch",
                        R"({"id":")" + order.value("id").toString().toStdString() + R"("})")
                  .json()
                  .value("state")
                  .toInt(),
              0);
    ASSERT_EQ(
        bobClient.get("/postman/order/batch/catch?id=" + batch.value("id").toString().toStdString())
            .json()
            .value("state")
            .toInt(),
        0);

    const QJsonObject held = detail(aliceClient, order.value("id")).json();
    EXPECT_EQ(held.value("state").toInt(), 0);
    EXPECT_EQ(held.value("order").toObject().value("phone").toString(), "13733334444");
    EXPECT_EQ(detail(bobClient, member).json().value("state").toInt(), 0);

    const Reply other = detail(bobClient, order.value("id"));
    EXPECT_EQ(other.json().value("state").toInt(), 1);
    for (const char* secret : {"13733334444", "王五", "大学路"})
        EXPECT_EQ(other.body.find(secret), std::string::npos) << secret;
    EXPECT_EQ(detail(aliceClient, member).json().value("state").toInt(), 1);
}

TEST_F(CourierPrivacyTest, UploadsAreKeptApartAndServedOnlyToTheirOwner) {
    const std::string folder = "410100/identityPic/postman";
    const auto aliceUrls = upload(aliceClient, folder, {{"10001_1.png", "ALICE"}});
    // The same folder and name from another courier: a file of their own.
    const auto bobUrls = upload(bobClient, folder, {{"10001_1.png", "BOB"}});
    ASSERT_EQ(aliceUrls.size(), 1u);
    ASSERT_EQ(bobUrls.size(), 1u);
    EXPECT_NE(aliceUrls[0], bobUrls[0]);

    const Reply own = aliceClient.get(aliceUrls[0]);
    EXPECT_EQ(own.status, 200);
    EXPECT_EQ(own.body, "ALICE");
    EXPECT_EQ(bobClient.get(bobUrls[0]).body, "BOB");

    // Anyone else, by the URL or by a path that climbs into the owner's folder, gets nothing.
    ServiceClient stranger(local.baseUrl());
    const std::string name = aliceUrls[0].substr(aliceUrls[0].rfind('/'));
    const std::string climbs[] = {aliceUrls[0],
                                  "/img/" + bob + "/../" + alice + "/" + folder + name,
                                  "/img/../" + alice + "/" + folder + name};
    for (const std::string& target : climbs) {
        const Reply reply = bobClient.get(target);
        EXPECT_NE(reply.body, "ALICE") << target;
        EXPECT_EQ(reply.status, 404) << target;
    }
    const Reply anonymous = stranger.get(aliceUrls[0]);
    EXPECT_NE(anonymous.body, "ALICE");
    EXPECT_EQ(anonymous.json().value("state").toInt(), 3);
}

// The head photo a courier uploads as "<id>.png" into "410100" is read at the address the app
// records for it, "/img/410100/<id>.png", by that courier only; an upload of another courier
// under the same folder and name stays theirs and replaces nothing.
TEST_F(CourierPrivacyTest, AHeadPhotoIsServedAtTheAddressTheAppRecords) {
    const auto own = upload(aliceClient, "410100", {{alice + ".png", "ALICE-FACE"}});
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0], "/img/" + alice + "/410100/" + alice + ".png");
    upload(bobClient, "410100", {{alice + ".png", "BOB-FACE"}});
    const std::string recorded = "/img/410100/" + alice + ".png";
    const Reply shown = aliceClient.get(recorded);
    EXPECT_EQ(shown.status, 200);
    EXPECT_EQ(shown.body, "ALICE-FACE");
    EXPECT_EQ(aliceClient.get(own[0]).body, "ALICE-FACE");

    // Other couriers, other forms of the address and paths that climb get nothing.
    upload(bobClient, "", {{"face.png", "BOB-LOOSE"}});
    for (const std::string& target :
         {recorded, "/img/410100/../" + alice + ".png", "/img/410100/x/" + alice + ".png",
          "/img/410100/" + alice + ".jpg", std::string("/img/410100/.png"),
          "/img/410100/" + bob + "/face.png"}) {
        const Reply reply = bobClient.get(target);
        EXPECT_EQ(reply.status, 404) << target;
        EXPECT_EQ(reply.body.find("FACE"), std::string::npos) << target;
    }
    EXPECT_EQ(bobClient.get("/img/410100/" + bob + ".png").status, 404) << "none uploaded";
    const Reply anonymous = ServiceClient(local.baseUrl()).get(recorded);
    EXPECT_EQ(anonymous.json().value("state").toInt(), 3);
}

TEST_F(CourierPrivacyTest, AnUploadNeverReplacesAnotherOfTheSameStem) {
    // "x.part" first, then "x": each keeps its own content.
    const auto urls = upload(aliceClient, "photos", {{"x.png.part", "PART"}, {"x.png", "WHOLE"}});
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(aliceClient.get(urls[0]).body, "PART");
    EXPECT_EQ(aliceClient.get(urls[1]).body, "WHOLE");
    // A later upload of "x" alone leaves "x.part" as it was.
    upload(aliceClient, "photos", {{"x.png", "AGAIN"}});
    EXPECT_EQ(aliceClient.get(urls[0]).body, "PART");
    EXPECT_EQ(aliceClient.get(urls[1]).body, "AGAIN");
}

}  // namespace
