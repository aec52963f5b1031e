// The limits that keep codes and passwords from being guessed: SMS codes and wrong sign-in
// tries per phone over time, and the account password check's budget under parallel tries.
#include "ServiceTestSupport.h"
#include "support/LocalServiceFixture.h"

#include <gtest/gtest.h>

#include "AccountBook.h"
#include "CourierDirectory.h"
#include "ReferralBook.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using service::CourierDirectory;

class GuessingLimitsTest : public ::testing::Test {
  protected:
    QJsonObject askCode(const std::string& phone, int type = 0) {
        return client.get("/code?phone=" + phone + "&type=" + std::to_string(type)).json();
    }
    QJsonObject signIn(const std::string& phone, const std::string& code) {
        return client.post("/login", loginBody(1, phone, code, "")).json();
    }
    static std::string wrongFor(const std::string& code) {
        return code == "000000" ? "000001" : "000000";
    }

    LocalServiceFixture local;
    ServiceClient client{local.baseUrl()};
};

TEST_F(GuessingLimitsTest, CodesBeyondTheLimitsOfAPhoneAreRefused) {
    const std::string phone = "13812340001";
    int asked = 0;
    // A few a minute, over and over, until the hour's limit.
    while (asked < CourierDirectory::kCodesPerHour) {
        for (int i = 0;
             i < CourierDirectory::kCodesPerMinute && asked < CourierDirectory::kCodesPerHour;
             ++i, ++asked)
            ASSERT_EQ(askCode(phone).value("state").toInt(), 0) << "code " << asked + 1;
        const std::string last = local.codeFor(phone, 0);
        const QJsonObject refused = askCode(phone);
        EXPECT_EQ(refused.value("state").toInt(), 1) << "after " << asked << " codes";
        EXPECT_FALSE(refused.value("result").toBool());
        EXPECT_EQ(refused.value("msg").toString(),
                  QString::fromUtf8("验证码发送过于频繁，请稍后再试"));
        EXPECT_EQ(local.codeFor(phone, 0), last) << "a refused request sends no code";
        local.service().advanceClock(61s);
    }
    EXPECT_EQ(askCode(phone).value("state").toInt(), 1) << "the hour's limit outlasts a minute";
    // Other phones, and the receiver's codes of the same phone, have limits of their own.
    EXPECT_EQ(askCode("13812340002").value("state").toInt(), 0);
    EXPECT_EQ(askCode(phone, 1).value("state").toInt(), 0);
    // The windows slide: an hour after the first codes the phone gets codes again. A drive
    // script moves the service's clock through its admin route; it never goes back.
    ServiceClient admin(local.baseUrl());
    EXPECT_EQ(admin.post("/admin/clock", R"({"advanceMs":-1000})").status, 400);
    EXPECT_EQ(admin.post("/admin/clock", R"({"advanceMs":"soon"})").status, 400);
    const QJsonObject moved = admin.post("/admin/clock", R"({"advanceMs":3600000})").json();
    EXPECT_EQ(moved.value("state").toInt(), 0);
    EXPECT_EQ(moved.value("offsetMs").toInteger(), 4 * 61000 + 3600000);
    EXPECT_EQ(askCode(phone).value("state").toInt(), 0);
}

TEST_F(GuessingLimitsTest, WrongTriesBeyondTheHoursLimitAreRefusedEvenWithFreshCodes) {
    const std::string phone = "13812340003";
    const std::string other = "13812340004";
    ASSERT_EQ(askCode(other).value("state").toInt(), 0);
    // Fresh codes, each tried wrongly until it is spent, until the phone's tries are used up.
    int wrong = 0;
    while (wrong < CourierDirectory::kWrongTriesPerHour) {
        local.service().advanceClock(61s);  // past the limit of codes a minute
        ASSERT_EQ(askCode(phone).value("state").toInt(), 0);
        const std::string code = local.codeFor(phone, 0);
        for (int i = 0; i < CourierDirectory::kWrongTriesAllowed &&
                        wrong < CourierDirectory::kWrongTriesPerHour;
             ++i, ++wrong)
            ASSERT_EQ(signIn(phone, wrongFor(code)).value("state").toInt(), 1);
    }
    local.service().advanceClock(61s);
    ASSERT_EQ(askCode(phone).value("state").toInt(), 0);
    const std::string fresh = local.codeFor(phone, 0);
    const QJsonObject refused = signIn(phone, fresh);
    EXPECT_EQ(refused.value("state").toInt(), 1) << "even the right code of a fresh one";
    EXPECT_EQ(refused.value("msg").toString(), QString::fromUtf8("验证码错误次数过多，请稍后再试"));
    EXPECT_FALSE(refused.contains("postman"));
    EXPECT_EQ(signIn(other, local.codeFor(other, 0)).value("state").toInt(), 0)
        << "another phone signs in";

    // An hour after the first wrong tries the phone may try again.
    local.service().advanceClock(1h);
    ASSERT_EQ(askCode(phone).value("state").toInt(), 0);
    EXPECT_EQ(signIn(phone, local.codeFor(phone, 0)).value("state").toInt(), 0);
}

// 64 wrong passwords at once: exactly the budget of tries is compared, the rest refused,
// and the check stays locked (the right password too) until the lockout has passed.
TEST_F(GuessingLimitsTest, ParallelPasswordTriesGetExactlyTheBudgetCompared) {
    const std::string id = local.addAdmittedCourier("13812340005");
    const std::string session = local.signIn(id);
    local.service().accounts().setPassword(id, "246810");

    constexpr int kTries = 64;
    std::mutex mutex;
    std::condition_variable go;
    bool started = false;
    std::atomic<int> compared{0}, locked{0}, other{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kTries; ++i) {
        threads.emplace_back([&] {
            ServiceClient device(local.baseUrl());
            device.session = session;
            {
                std::unique_lock lock(mutex);
                go.wait(lock, [&] { return started; });
            }
            // A connection the service's short accept queue drops before reading it gets no
            // reply at all: that device tries again.
            QJsonObject reply;
            for (int attempt = 0; attempt < 20 && reply.isEmpty(); ++attempt)
                reply = device.post("/postman/verify", R"({"password":"135790"})").json();
            const int state = reply.value("state").toInt(-1);
            (state == 0 && reply.value("verify").toInt(-1) == 0   ? compared
             : state == 1 && reply.value("verify").toInt(-1) == 0 ? locked
                                                                  : other)++;
        });
    }
    {
        std::lock_guard lock(mutex);
        started = true;
    }
    go.notify_all();
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(compared.load(), service::ReferralBook::kMaxWrongTries);
    EXPECT_EQ(locked.load(), kTries - service::ReferralBook::kMaxWrongTries);
    EXPECT_EQ(other.load(), 0);

    ServiceClient device(local.baseUrl());
    device.session = session;
    auto verify = [&] { return device.post("/postman/verify", R"({"password":"246810"})").json(); };
    EXPECT_EQ(verify().value("state").toInt(), 1) << "locked";
    local.service().advanceClock(service::ReferralBook::kLockout + 1s);
    EXPECT_EQ(verify().value("verify").toInt(), 1) << "after the lockout";
}

}  // namespace
