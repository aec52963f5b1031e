// Sessions, SMS codes and both sign-in modes of the local service.
#include "ServiceTestSupport.h"
#include "support/LocalServiceFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <chrono>
#include <cstring>
#include <set>

#include "CourierDirectory.h"
#include "SecureRandom.h"

namespace {

const std::string kPhone = "13812345678";

class SignInTest : public ::testing::Test {
  protected:
    LocalServiceFixture local;
    ServiceClient client{local.baseUrl()};

    // Code request then mode 1 sign-in; returns the reply.
    Reply signInWithCode(const std::string& phone) {
        EXPECT_EQ(client.get("/code?phone=" + phone + "&type=0").json().value("state").toInt(), 0);
        return client.post("/login", loginBody(1, phone, local.codeFor(phone, 0), ""));
    }
};

TEST_F(SignInTest, CodeRequestStartsASessionOnceAndSignInKeepsIt) {
    Reply code = client.get("/code?phone=" + kPhone + "&type=0");
    ASSERT_EQ(code.status, 200);
    EXPECT_EQ(code.contentType, "application/json");
    EXPECT_NE(code.setCookie.find("JSESSIONID="), std::string::npos);
    EXPECT_NE(code.setCookie.find("Path=/"), std::string::npos);
    std::string session = client.session;
    ASSERT_EQ(session.size(), 32u);

    // The cookie goes back with the next requests: no new session is started.
    Reply again = client.get("/code?phone=" + kPhone + "&type=0");
    EXPECT_TRUE(again.setCookie.empty());
    Reply login = client.post("/login", loginBody(1, kPhone, local.codeFor(kPhone, 0), ""));
    EXPECT_TRUE(login.setCookie.empty());
    EXPECT_EQ(login.json().value("state").toInt(), 0);
    EXPECT_EQ(client.session, session);
}

TEST_F(SignInTest, SignInWithoutCookieStartsASession) {
    ASSERT_EQ(client.get("/code?phone=" + kPhone + "&type=0").status, 200);
    ServiceClient other(local.baseUrl());  // a second device: no cookie yet
    Reply login = other.post("/login", loginBody(1, kPhone, local.codeFor(kPhone, 0), ""));
    EXPECT_NE(login.setCookie.find("JSESSIONID="), std::string::npos);
    EXPECT_FALSE(other.session.empty());
    EXPECT_NE(other.session, client.session);
}

TEST_F(SignInTest, CodeIsSixDigitsAndReplyHasResult) {
    QJsonObject reply = client.get("/code?phone=" + kPhone + "&type=1").json();
    EXPECT_EQ(reply.value("state").toInt(), 0);
    EXPECT_TRUE(reply.value("result").toBool());
    std::string code = local.codeFor(kPhone, 1);
    ASSERT_EQ(code.size(), 6u);
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(local.codeFor(kPhone, 0), "");  // the receiver's code is not a sign-in code
    // The admin route reads the same code.
    EXPECT_EQ(
        client.get("/admin/code?phone=" + kPhone).json().value("code").toString().toStdString(),
        code);
    // The log shows the code with the phone masked.
    bool logged = false;
    for (const std::string& line : local.logLines())
        logged |= line.find(code) != std::string::npos &&
                  line.find("138****5678") != std::string::npos &&
                  line.find(kPhone) == std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(SignInTest, BadCodeRequestsAreRefusedWithAMessage) {
    const char* targets[] = {
        "/code?phone=&type=0",             // empty phone field
        "/code?phone=(null)&type=0",       // what the app sends for an absent value
        "/code?phone=1381234567&type=0",   // ten digits
        "/code?phone=23812345678&type=0",  // not a mobile number
        "/code?phone=1381234567a&type=0",
        "/code?phone=13812345678&type=7",  // unknown kind
    };
    for (const char* target : targets) {
        QJsonObject reply = client.get(target).json();
        EXPECT_NE(reply.value("state").toInt(), 0) << target;
        EXPECT_FALSE(reply.value("msg").toString().isEmpty()) << target;
        EXPECT_FALSE(reply.value("result").toBool()) << target;
    }
    EXPECT_EQ(local.codeFor("1381234567"), "");
}

TEST_F(SignInTest, CodeThenSignInRegistersANewCourierYetToApply) {
    QJsonObject reply = signInWithCode(kPhone).json();
    ASSERT_EQ(reply.value("state").toInt(), 0) << reply.value("msg").toString().toStdString();
    QJsonObject postman = reply.value("postman").toObject();
    EXPECT_EQ(postman.value("phone").toString().toStdString(), kPhone);
    EXPECT_EQ(postman.value("state").toInt(), 0);  // identity not submitted
    EXPECT_FALSE(postman.value("id").toString().isEmpty());
    EXPECT_EQ(reply.value("clientType").toInt(), 2);
    EXPECT_EQ(reply.value("zone").toString(), "410100");
    // The signed-in session reads its profile.
    std::string id = postman.value("id").toString().toStdString();
    QJsonObject profile = client.get("/profile?id=" + id + "&type=2").json();
    EXPECT_EQ(profile.value("state").toInt(), 0);
    EXPECT_EQ(profile.value("postman").toObject().value("id").toString().toStdString(), id);
}

TEST_F(SignInTest, KnownCourierSignsInWithTheirRecord) {
    service::Courier courier;
    courier.phone = kPhone;
    courier.state = 2;
    courier.profession = 1;
    courier.todayOrders = 4;
    courier.todayLucre = 36.5;
    std::string id = local.addCourier(courier);
    QJsonObject postman = signInWithCode(kPhone).json().value("postman").toObject();
    EXPECT_EQ(postman.value("id").toString().toStdString(), id);
    EXPECT_EQ(postman.value("state").toInt(), 2);
    EXPECT_EQ(postman.value("profession").toInt(), 1);
    EXPECT_EQ(postman.value("todayOrders").toInt(), 4);
    EXPECT_DOUBLE_EQ(postman.value("todayLucre").toDouble(), 36.5);
}

TEST_F(SignInTest, WrongOrUsedCodeIsRefused) {
    ASSERT_EQ(client.get("/code?phone=" + kPhone + "&type=0").status, 200);
    std::string code = local.codeFor(kPhone, 0);
    std::string wrong = code == "000000" ? "000001" : "000000";
    QJsonObject refused = client.post("/login", loginBody(1, kPhone, wrong, "")).json();
    EXPECT_EQ(refused.value("state").toInt(), 1);
    EXPECT_FALSE(refused.value("msg").toString().isEmpty());
    EXPECT_FALSE(refused.contains("postman"));

    EXPECT_EQ(client.post("/login", loginBody(1, kPhone, code, "")).json().value("state").toInt(),
              0);
    // A code signs in once.
    EXPECT_EQ(client.post("/login", loginBody(1, kPhone, code, "")).json().value("state").toInt(),
              1);
    // A receiver's code never signs in.
    ASSERT_EQ(client.get("/code?phone=" + kPhone + "&type=1").status, 200);
    EXPECT_EQ(client.post("/login", loginBody(1, kPhone, local.codeFor(kPhone, 1), ""))
                  .json()
                  .value("state")
                  .toInt(),
              1);
}

// Guessing a code has a budget: the fifth wrong try spends it, so that even the right code
// no longer signs in and a new one must be asked for.
TEST_F(SignInTest, TheFifthWrongTrySpendsTheCode) {
    for (int wrongTries : {4, 5}) {
        const std::string phone = "1381234560" + std::to_string(wrongTries);
        ServiceClient device(local.baseUrl());
        ASSERT_EQ(device.get("/code?phone=" + phone + "&type=0").status, 200);
        const std::string code = local.codeFor(phone, 0);
        const std::string wrong = code == "000000" ? "000001" : "000000";
        for (int i = 0; i < wrongTries; ++i)
            EXPECT_EQ(device.post("/login", loginBody(1, phone, wrong, "")).json().value("state"),
                      1);
        const bool signsIn = wrongTries < 5;
        EXPECT_EQ(device.post("/login", loginBody(1, phone, code, "")).json().value("state"),
                  signsIn ? 0 : 1)
            << wrongTries << " wrong tries";
        EXPECT_EQ(local.codeFor(phone, 0), "") << "a code is spent either way";
    }
    // A new code works again.
    ASSERT_EQ(client.get("/code?phone=13812345605&type=0").status, 200);
    EXPECT_EQ(
        client.post("/login", loginBody(1, "13812345605", local.codeFor("13812345605", 0), ""))
            .json()
            .value("state"),
        0);
}

// Codes and session ids are drawn from the secure random source, not from a generator of
// the service's own.
TEST_F(SignInTest, CodesAndSessionIdsComeFromTheSecureSource) {
    // One phone asks for many codes: the service's clock moves on between them, so that
    // each stays within the phone's limits of codes over time.
    const auto pause = std::chrono::minutes(60) / service::CourierDirectory::kCodesPerHour;
    std::set<std::string> sessions;
    for (int i = 0; i < 50; ++i) {
        local.service().advanceClock(pause);
        ServiceClient device(local.baseUrl());
        EXPECT_EQ(device.get("/code?phone=" + kPhone + "&type=0").json().value("state").toInt(), 0);
        EXPECT_EQ(device.session.size(), 32u);
        EXPECT_EQ(device.session.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        sessions.insert(device.session);
    }
    EXPECT_EQ(sessions.size(), 50u);

    struct FixedSource {
        FixedSource() {
            service::secure::setSourceForTests(
                [](void* data, std::size_t size) { std::memset(data, 0xAB, size); });
        }
        ~FixedSource() { service::secure::setSourceForTests(nullptr); }
    } fixed;
    local.service().advanceClock(pause);
    ServiceClient device(local.baseUrl());
    device.get("/code?phone=" + kPhone + "&type=0");
    std::string expected;
    for (int i = 0; i < 16; ++i) expected += "AB";
    EXPECT_EQ(device.session, expected);
    EXPECT_EQ(local.codeFor(kPhone, 0), "154539");  // 0xABABABAB mod 1000000
}

TEST_F(SignInTest, SavedSessionSignsInAgainAndAnUnknownOneGivesState3) {
    ASSERT_EQ(signInWithCode(kPhone).json().value("state").toInt(), 0);
    std::string saved = client.session;

    // The app rebuilds the cookie and sends the same value as sessionId.
    ServiceClient app(local.baseUrl());
    app.session = saved;
    QJsonObject again = app.post("/login", loginBody(2, kPhone, "", saved)).json();
    EXPECT_EQ(again.value("state").toInt(), 0);
    EXPECT_EQ(again.value("postman").toObject().value("phone").toString().toStdString(), kPhone);

    struct Case {
        const char* name;
        std::string phone, sessionId;
    } cases[] = {
        {"unknown session", kPhone, "0123456789ABCDEF0123456789ABCDEF"},
        {"no session", kPhone, ""},
        {"session of another phone", "13900000000", saved},
        {"session without a phone", "", saved},
    };
    for (const Case& c : cases) {
        ServiceClient stale(local.baseUrl());
        stale.session = c.sessionId;
        Reply reply = stale.post("/login", loginBody(2, c.phone, "", c.sessionId));
        EXPECT_EQ(reply.json().value("state").toInt(), 3) << c.name;
        EXPECT_FALSE(reply.json().value("msg").toString().isEmpty()) << c.name;
        if (c.sessionId != saved)  // a cookie the service does not know is replaced
            EXPECT_NE(reply.setCookie.find("JSESSIONID="), std::string::npos) << c.name;
    }
}

TEST_F(SignInTest, DismissedCourierIsRefusedButGetsTheRecord) {
    service::Courier courier;
    courier.phone = kPhone;
    courier.state = -1;
    local.addCourier(courier);
    QJsonObject reply = signInWithCode(kPhone).json();
    EXPECT_EQ(reply.value("state").toInt(), 1);
    EXPECT_EQ(reply.value("postman").toObject().value("phone").toString().toStdString(), kPhone);
    // The session was not signed in.
    EXPECT_EQ(client.get("/profile?id=1&type=2").json().value("state").toInt(), 3);
}

TEST_F(SignInTest, RoutesOfASignedInCourierRefuseOtherSessions) {
    std::string id = local.addAdmittedCourier(kPhone);
    for (const char* target :
         {"/profile?id=1&type=2", "/order/list?page=1&limit=10&longitude=1&latitude=1"}) {
        Reply reply = client.get(std::string(target));
        EXPECT_EQ(reply.json().value("state").toInt(), 3) << target;
    }
    client.session = local.signIn(id);
    EXPECT_EQ(client.get("/profile?id=" + id + "&type=2").json().value("state").toInt(), 0);
}

}  // namespace
