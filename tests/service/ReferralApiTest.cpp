// Referral routes of the local service: the SMS referral needs a session, the QR link's
// page shows only a plain referral id, and the admin list names who referred whom.
#include "ReferralBook.h"
#include "ServiceTestSupport.h"
#include "support/LocalServiceFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

TEST(ReferralApi, ReferralsNeedASessionAndAreListed) {
    LocalServiceFixture local;
    const std::string id = local.addAdmittedCourier("13812345678");
    ServiceClient stranger(local.baseUrl());
    // Without a session the referral route answers state 3.
    EXPECT_EQ(stranger.get("/refer/phone?phone=13800000001").json().value("state").toInt(), 3);

    ServiceClient client(local.baseUrl());
    client.session = local.signIn(id);
    const QJsonObject ok = client.get("/refer/phone?phone=13800000001").json();
    EXPECT_EQ(ok.value("state").toInt(), 0);
    EXPECT_TRUE(ok.value("result").toBool());
    // A phone can be referred only once. The second try gets state 1 and result false.
    const QJsonObject again = client.get("/refer/phone?phone=13800000001").json();
    EXPECT_EQ(again.value("state").toInt(), 1);
    EXPECT_FALSE(again.value("result").toBool());

    // The admin list holds the single referral, naming the referrer's id and the phone.
    const QJsonArray list =
        ServiceClient(local.baseUrl()).get("/admin/referrals").json().value("referrals").toArray();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].toObject().value("referrer").toString().toStdString(), id);
    EXPECT_EQ(list[0].toObject().value("phone").toString(), "13800000001");
    // The SMS goes to the log with the number masked.
    bool logged = false;
    // No log line may contain the full number. At least one line must contain the masked form,
    // which keeps the first three and last four digits.
    for (const std::string& line : local.logLines()) {
        EXPECT_EQ(line.find("13800000001"), std::string::npos) << line;
        logged = logged || line.find("138****0001") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

TEST(ReferralApi, TheCodesLinkPageShowsOnlyAPlainId) {
    LocalServiceFixture local;
    ServiceClient client(local.baseUrl());
    const Reply plain = client.get("/refer?postmanId=10001");
    EXPECT_EQ(plain.status, 200);
    // A plain id shows up in the page.
    EXPECT_NE(plain.body.find("10001"), std::string::npos);
    // The URL-encoded script tag must not appear raw in the page, though the request still gets
    // status 200.
    const Reply hostile = client.get("/refer?postmanId=%3Cscript%3Ealert(1)%3C%2Fscript%3E");
    EXPECT_EQ(hostile.status, 200);
    EXPECT_EQ(hostile.body.find("<script"), std::string::npos);
}

}  // namespace

namespace {

// The account password check: not set, wrong, right; five wrong tries in a row lock the
// check for a while, the right password included.
TEST(ReferralApi, PasswordCheckAgainstTheAccountPasswordWithALockout) {
    LocalServiceFixture local;
    const std::string id = local.addAdmittedCourier("13812345678");
    ServiceClient client(local.baseUrl());
    client.session = local.signIn(id);
    auto verify = [&](const std::string& body) {
        return client.post("/postman/verify", body).json();
    };
    // With no account password set, every check answers 0.
    EXPECT_EQ(verify(R"({"password":"246810"})").value("verify").toInt(), 0) << "none set";
    // The account password is set through the admin route, from a client without a session.
    ServiceClient(local.baseUrl())
        .post("/admin/account/password", R"({"courierId":")" + id + R"(","password":"246810"})");
    EXPECT_EQ(verify(R"({"password":"246810"})").value("verify").toInt(), 1);
    // A wrong password, a number instead of a string, and a missing field all answer 0.
    EXPECT_EQ(verify(R"({"password":"24681"})").value("verify").toInt(), 0);
    EXPECT_EQ(verify(R"({"password":246810})").value("verify").toInt(), 0) << "not a text";
    EXPECT_EQ(verify("{}").value("verify").toInt(), 0);
    // The right password answers 1 and resets the count of wrong tries.
    EXPECT_EQ(verify(R"({"password":"246810"})").value("verify").toInt(), 1) << "resets the count";
    // kMaxWrongTries wrong tries in a row lock the check. After that the right password answers
    // verify 0 with state 1.
    for (int i = 0; i < service::ReferralBook::kMaxWrongTries; ++i)
        EXPECT_EQ(verify(R"({"password":"000000"})").value("verify").toInt(), 0);
    const QJsonObject locked = verify(R"({"password":"246810"})");
    EXPECT_EQ(locked.value("verify").toInt(), 0);
    EXPECT_EQ(locked.value("state").toInt(), 1);
    EXPECT_EQ(
        ServiceClient(local.baseUrl()).post("/postman/verify", "{}").json().value("state").toInt(),
        3)
        << "a session is needed";
}

}  // namespace
