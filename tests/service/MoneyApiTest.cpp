// Money routes of the local service: withdrawals against the hashed password, the amount
// and the balance; bank card fields; the histories and their admin seeding.
#include "MoneyBook.h"
#include "ServiceTestSupport.h"
#include "support/LocalServiceFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

using History = service::MoneyBook::History;

// Each test gets a fresh local service with one admitted courier who has a balance of 1000 and one
// bound card. The courier is signed in through client, while the admin helpers post from a
// separate client with no session.
class MoneyApiTest : public ::testing::Test {
  protected:
    // The courier must exist before updateCourier can change it. The session is taken last, so
    // every request client sends afterwards carries it.
    void SetUp() override {
        id = local.addAdmittedCourier("13812345678");
        local.service().updateCourier(id, [](service::Courier& c) {
            c.balance = 1000;
            c.bankCards = 1;
            c.bankName = "中国银行";
            // The last four digits of this number reappear at the end of the withdrawal bill's
            // remark checked below. Changing the number changes that expectation.
            c.bankNumber = "6216610100001234567";
        });
        client.session = local.signIn(id);
    }
    // The body is built by plain concatenation, so amount and password arrive as JSON strings
    // exactly as given, malformed amounts such as "1e3" or "" included. Nothing is escaped, so
    // neither argument may contain a quote.
    QJsonObject withdraw(const std::string& amount, const std::string& password) {
        return client
            .post("/postman/withdraw",
                  R"({"amount":")" + amount + R"(","password":")" + password + R"("})")
            .json();
    }
    // Serialises the object compactly and hands it to the string overload.
    QJsonObject admin(const std::string& path, const QJsonObject& body) {
        return admin(path, QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString());
    }
    QJsonObject admin(const std::string& path, const std::string& body) {
        return ServiceClient(local.baseUrl()).post(path, body).json();
    }
    QString qid() const { return QString::fromStdString(id); }

    // local is declared before client, so it is constructed first and baseUrl() is ready when
    // client is initialised.
    LocalServiceFixture local;
    ServiceClient client{local.baseUrl()};
    std::string id;
};

TEST_F(MoneyApiTest, AWithdrawalNeedsThePasswordWholeHundredsACardAndTheBalance) {
    // With no withdrawal password set, the request is refused for that reason even though 100 is a
    // valid amount.
    EXPECT_EQ(withdraw("100", "").value("msg").toString(), "尚未设置提现密码");
    ASSERT_EQ(admin("/admin/money/password", {{"courierId", qid()}, {"password", "135790"}})
                  .value("state")
                  .toInt(),
              0);
    struct Case {
        const char* amount;
        const char* password;
        const char* msg;
    };
    // Only plain whole multiples of 100 above zero pass the amount check: "0", "150", "-100",
    // "100.0", "1e3" and "" all fail it. 1100 passes the amount check but exceeds the balance of
    // 1000. The wrong password is tried with a valid amount.
    const Case refused[] = {
        {"100", "135791", "提现密码错误"},
        {"0", "135790", "提现金额须为100的整数倍"},
        {"150", "135790", "提现金额须为100的整数倍"},
        {"-100", "135790", "提现金额须为100的整数倍"},
        {"100.0", "135790", "提现金额须为100的整数倍"},
        {"1e3", "135790", "提现金额须为100的整数倍"},
        {"", "135790", "提现金额须为100的整数倍"},
        {"1100", "135790", "余额不足"},
    };
    for (const Case& c : refused) {
        QJsonObject reply = withdraw(c.amount, c.password);
        EXPECT_EQ(reply.value("state").toInt(), 1) << c.amount;
        EXPECT_EQ(reply.value("msg").toString(), QString::fromUtf8(c.msg)) << c.amount;
    }
    // None of the refusals touches the balance or writes a bill.
    EXPECT_EQ(local.courier(id).balance, 1000);
    EXPECT_EQ(local.service().money().count(History::Bills, id), 0u);

    // Withdrawing the whole 1000 leaves 0 and writes exactly one bill of type 3. Its remark ends
    // in the card number's last four digits.
    EXPECT_EQ(withdraw("1000", "135790").value("state").toInt(), 0);
    EXPECT_EQ(local.courier(id).balance, 0);
    const auto bills = local.service().money().list(History::Bills, id);
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills[0].value("type").toInt(), 3);
    EXPECT_EQ(bills[0].value("amount").toDouble(), 1000);
    EXPECT_EQ(bills[0].value("remark").toString(), "提现到银行卡 尾号4567");
    // With the balance at 0, even the smallest valid amount is refused as insufficient.
    EXPECT_EQ(withdraw("100", "135790").value("msg").toString(), "余额不足");

    // Without a card nothing leaves.
    local.service().updateCourier(id, [](service::Courier& c) {
        c.balance = 500;
        c.bankCards = 0;
        c.bankNumber.clear();
    });
    // The balance of 500 covers 100, so this refusal can only come from the missing card.
    EXPECT_EQ(withdraw("100", "135790").value("msg").toString(), "请先绑定银行卡");
    EXPECT_EQ(local.courier(id).balance, 500);
}

TEST_F(MoneyApiTest, TheWithdrawalPasswordLocksAfterFiveWrongTriesAndNeverShows) {
    // These password checks call the MoneyBook directly, without going through HTTP.
    auto& book = local.service().money();
    book.setWithdrawPassword(id, "135790");
    std::string other = local.addAdmittedCourier("13812345679");
    book.setWithdrawPassword(other, "135790");
    // Each courier's tries count apart.
    using Check = service::MoneyBook::PasswordCheck;
    // Runs one try short of kMaxWrongPasswords, so every answer is still Wrong rather than Locked.
    for (int i = 1; i < service::MoneyBook::kMaxWrongPasswords; ++i)
        EXPECT_EQ(book.checkWithdrawPassword(id, "000000"), Check::Wrong);
    // A right password resets the count, so the next loop again gets that many Wrong answers
    // before any lock.
    EXPECT_EQ(book.checkWithdrawPassword(id, "135790"), Check::Good);  // a good one resets
    for (int i = 1; i < service::MoneyBook::kMaxWrongPasswords; ++i)
        EXPECT_EQ(book.checkWithdrawPassword(id, "000000"), Check::Wrong);
    // The try that reaches kMaxWrongPasswords locks the check. After that even the right password
    // returns Locked, and the withdraw route answers with the lockout message.
    EXPECT_EQ(book.checkWithdrawPassword(id, "000000"), Check::Locked);
    EXPECT_EQ(book.checkWithdrawPassword(id, "135790"), Check::Locked);
    EXPECT_EQ(withdraw("100", "135790").value("msg").toString(),
              "提现密码错误次数过多，请联系客服");
    // The other courier's count is kept apart and is unaffected by the lock.
    EXPECT_EQ(book.checkWithdrawPassword(other, "135790"), Check::Good);
    // Setting it anew lifts the lock.
    book.setWithdrawPassword(id, "246800");
    EXPECT_EQ(withdraw("100", "246800").value("state").toInt(), 0);
    // The admin request log never shows a password.
    admin("/admin/money/password", {{"courierId", qid()}, {"password", "975311"}});
    const std::string log = ServiceClient(local.baseUrl()).get("/admin/requests").body;
    // The withdraw call above sent 246800 in its body, so this checks that the logged body does
    // not show that password.
    EXPECT_EQ(log.find("246800"), std::string::npos);
}

TEST_F(MoneyApiTest, BankFieldsAreStoredTogetherAndBlankOnesRefused) {
    // Three bodies are refused: an empty bankName, a whitespace-only bankNumber, and a missing
    // bankName. The number stored in SetUp survives all three.
    for (const char* body :
         {R"({"bankName":"","bankNumber":"6225880137654321"})",
          R"({"bankName":"招商银行","bankNumber":"  "})", R"({"bankNumber":"6225880137654321"})"}) {
        QJsonObject reply = client.post("/postman/modify", body).json();
        EXPECT_EQ(reply.value("state").toInt(), 1) << body;
    }
    EXPECT_EQ(local.courier(id).bankNumber, "6216610100001234567");
    // With both fields non-blank, they are stored together and bankCards stays 1.
    EXPECT_EQ(
        client.post("/postman/modify", R"({"bankName":"招商银行","bankNumber":"6225880137654321"})")
            .json()
            .value("state")
            .toInt(),
        0);
    const service::Courier c = local.courier(id);
    EXPECT_EQ(c.bankName, "招商银行");
    EXPECT_EQ(c.bankNumber, "6225880137654321");
    EXPECT_EQ(c.bankCards, 1);
    // Other changes leave the card alone.
    client.post("/postman/modify", R"({"icon":"http://x/y.png"})");
    EXPECT_EQ(local.courier(id).bankNumber, "6225880137654321");
}

TEST_F(MoneyApiTest, HistoriesAreListedNewestFirstAndSeededByTheAdminRoutes) {
    // Seeds 10000 bills, 7 credit records and 9 points records. The admin points route then adds
    // one more record, which becomes the newest of 10.
    QJsonObject seeded =
        admin("/admin/money/seed",
              {{"courierId", qid()}, {"bills", 10000}, {"credit", 7}, {"points", 9}});
    EXPECT_EQ(seeded.value("bills").toInt(), 10000);
    admin("/admin/money/points",
          {{"courierId", qid()},
           {"records", QJsonArray{QJsonObject{{"remark", "最新"}, {"points", 3}}}}});

    // limit=-1 returns all 10000 bills on page 1. The first-versus-last check compares createAt as
    // strings, so it assumes the timestamp format sorts in time order.
    QJsonObject bills = client.get("/postman/bill?page=1&limit=-1").json();
    EXPECT_EQ(bills.value("state").toInt(), 0);
    const QJsonArray all = bills.value("bill").toArray();
    ASSERT_EQ(all.size(), 10000);
    EXPECT_GT(all.first().toObject().value("createAt").toString(),
              all.last().toObject().value("createAt").toString());
    for (const char* key : {"type", "amount", "remark", "createAt", "balance", "payType"})
        EXPECT_TRUE(all.first().toObject().contains(key)) << key;
    // Page 2 at 30 per page is still full, because 10000 bills far exceed 60.
    EXPECT_EQ(client.get("/postman/bill?page=2&limit=30").json().value("bill").toArray().size(),
              30);

    QJsonObject credit = client.get("/postman/credit?page=1&limit=10000000").json();
    EXPECT_EQ(credit.value("credit").toArray().size(), 7);
    QJsonObject points = client.get("/postman/points?page=1&limit=10000000").json();
    // The 9 seeded records plus the 1 added give 10, and the added record is listed first because
    // it is newest.
    ASSERT_EQ(points.value("points").toArray().size(), 10);
    EXPECT_EQ(points.value("points").toArray().first().toObject().value("remark").toString(),
              "最新");

    // Signed out: no history.
    ServiceClient stranger(local.baseUrl());
    // Without a session the bill route answers state 3. Seeding an unknown courier answers state
    // 1.
    EXPECT_EQ(stranger.get("/postman/bill?page=1&limit=-1").json().value("state").toInt(), 3);
    EXPECT_EQ(
        admin("/admin/money/seed", {{"courierId", "nobody"}, {"bills", 1}}).value("state").toInt(),
        1);
}

}  // namespace
