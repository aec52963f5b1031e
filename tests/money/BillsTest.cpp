// The bills page against the local service: one sign per amount, what each reply does to
// the list, and the request on every appearance.

#include <QJsonArray>

#include "MoneyTestEnv.h"
#include "support/StatelessReplies.h"
#include "centre/AccountListCell.h"
#include "centre/AccountListViewController.h"
#include "centre/BalanceAndCardViewController.h"
#include "platform/log/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

const std::string kBills = "/postman/bill";

// Every bill carries the same full card number, so the logging check in the ordering test has a
// number to look for; the time argument is optional and defaults to one fixed moment.
QJsonObject bill(int type, double amount, const char* remark,
                 const char* when = "2024-06-01 09:30:00") {
    return QJsonObject{{"type", type},
                       {"amount", amount},
                       {"remark", QString::fromUtf8(remark)},
                       {"createAt", when},
                       {"card", "6222020200112233445"}};
}

class BillsTest : public MoneyTestEnv {
  protected:
    // The texts of a row: description, time, amount.
    QStringList row(AccountListViewController* page, int i) {
        // The table is scrolled to the row before its cell is asked for; if no cell comes back,
        // the empty list makes value() yield an empty string, so the comparison fails instead of
        // dereferencing null.
        auto* table = page->AccountListTableView;
        table->scrollToRow(i);
        auto* cell = static_cast<AccountListCell*>(table->cellForRow(i));
        if (!cell) return {};
        return {cell->typeAccountLabel->text(), cell->TimeAccountLabel->text(),
                cell->moneyAccountLabel->text()};
    }
};

TEST_F(BillsTest, EachBillShowsOneSignFromItsTypeAndItsAmount) {
    struct Case {
        int type;
        double amount;
        const char* shown;
    };
    // Outgoing types (3, 7, 8) and incoming ones, each with both signs of amount.
    const Case cases[] = {
        {3, 100, "-100.00"},  {7, 2, "-2.00"},     {8, 1.5, "-1.50"},    {1, 12.5, "+12.50"},
        {0, 3, "+3.00"},      {2, 0.005, "+0.01"}, {1, -12.5, "-12.50"}, {0, -0.4, "-0.40"},
        {3, -100, "+100.00"}, {7, -2, "+2.00"},    {8, -0.25, "+0.25"},  {3, 0, "-0.00"},
    };
    signInCourier(500);
    QJsonArray bills;
    for (const Case& c : cases) bills.append(bill(c.type, c.amount, "一笔"));
    addBills(bills);
    auto* page = open<AccountListViewController>();
    // There is one row per bill in the order stored, so row i is checked against cases[i].
    ASSERT_EQ(page->AccountListTableView->numberOfRows(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(testing::Message()
                     << "type " << cases[i].type << " amount " << cases[i].amount);
        // The outgoing types 3, 7 and 8 flip the sign of the amount, and the result always has two
        // decimals: type 3 with -100 shows "+100.00", type 2 with 0.005 shows "+0.01", and type 3
        // with 0 shows "-0.00".
        const QString shown = row(page, i).value(2);
        EXPECT_EQ(shown, QString::fromLatin1(cases[i].shown));
        EXPECT_FALSE(shown.contains("+-") || shown.contains("--") || shown.contains("-+"));
    }
}

TEST_F(BillsTest, RowsShowTheServersDescriptionAndTimeInTheRepliesOrder) {
    signInCourier(500);
    addBills({bill(1, 12.5, "订单收入", "2024-06-02 10:00:00"),
              bill(3, 100, "提现到银行卡 尾号3445", "2024-06-01 09:00:00")});
    auto* page = open<AccountListViewController>();
    EXPECT_EQ(row(page, 0), (QStringList{"订单收入", "2024-06-02 10:00:00", "+12.50"}));
    EXPECT_EQ(row(page, 1),
              (QStringList{"提现到银行卡 尾号3445", "2024-06-01 09:00:00", "-100.00"}));
    EXPECT_EQ(page->AccountListTableView->rowHeight(), 82);
    // The exact target the page asks for, page 1 with a limit of -1, as the service recorded it.
    EXPECT_EQ(service->requestsTo(kBills).back().target, "/postman/bill?page=1&limit=-1");
    // The card numbers of the bills never reach the log.
    for (const QString& line : platform::Log::captured())
        EXPECT_FALSE(line.contains("6222020200112233445")) << line.toStdString();
}

TEST_F(BillsTest, EveryAppearanceAsksAgainAndEachReplyDecidesTheList) {
    signInCourier(500);
    addBills({bill(1, 10, "第一笔")});
    auto* page = open<AccountListViewController>();
    ASSERT_EQ(page->accoutDataSoureAry().size(), 1);

    // The bill added second is expected at row 0 after the next appearance, so the list follows
    // the reply and not what the page held before.
    addBills({bill(2, 5, "奖励")});
    coverAndUncover();
    EXPECT_EQ(service->requestsTo(kBills).size(), 2u);
    ASSERT_EQ(page->accoutDataSoureAry().size(), 2);
    EXPECT_EQ(row(page, 0).value(0), "奖励");

    // A refusal keeps the list and says why; so does a network failure, silently.
    service->scriptJson(kBills, R"({"state":3,"msg":"登录已失效,请重新登录"})");
    coverAndUncover();
    EXPECT_EQ(page->accoutDataSoureAry().size(), 2);
    EXPECT_EQ(warning(page), "登录已失效,请重新登录");
    // Two seconds let the refusal's warning finish animating, so the empty warning read after the
    // network failure belongs to that failure.
    advance(2000);
    service->scriptStatus(kBills, 502, "bad gateway");
    coverAndUncover();
    EXPECT_EQ(page->accoutDataSoureAry().size(), 2);
    EXPECT_EQ(page->AccountListTableView->numberOfRows(), 2);
    EXPECT_EQ(warning(page), "");

    // A good reply without bills, or with an empty list, empties it without a word.
    for (const char* reply : {R"({"state":0,"action":"bill"})", R"({"state":0,"bill":[]})"}) {
        SCOPED_TRACE(reply);
        service->scriptJson(kBills, reply);
        // The service now holds a further bill, but the scripted reply is served instead, so the
        // empty list comes only from the reply.
        addBills({bill(1, 1, "x")});
        coverAndUncover();
        EXPECT_TRUE(page->accoutDataSoureAry().isEmpty());
        EXPECT_EQ(page->AccountListTableView->numberOfRows(), 0);
        EXPECT_EQ(warning(page), "");
        // The next appearance gets the service's own bills again, which shows that the script
        // answered a single request.
        coverAndUncover();
        EXPECT_FALSE(page->accoutDataSoureAry().isEmpty());
    }
}

// Bills in a reply without an envelope that says so are no account: the list stays.
TEST_F(BillsTest, BillsWithoutAStateReplaceNothing) {
    signInCourier(500);
    addBills({bill(1, 10, "第一笔")});
    auto* page = open<AccountListViewController>();
    ASSERT_EQ(page->accoutDataSoureAry().size(), 1);
    // Each stateless body carries a forged bill of 999; the list must still hold only the first
    // bill.
    for (const auto& c : statelessReplies({{"bill", QJsonArray{bill(3, 999, "伪造")}}})) {
        SCOPED_TRACE(c.what);
        service->scriptJson(kBills, c.body);
        coverAndUncover();
        ASSERT_EQ(page->accoutDataSoureAry().size(), 1);
        EXPECT_EQ(row(page, 0).value(0), "第一笔");
        advance(2100);
    }
}

TEST_F(BillsTest, ATapOnTheBalanceAreaOpensANewBillsPageEachTime) {
    signInCourier(500);
    addBills({bill(1, 10, "第一笔")});
    auto* balance = open<BalanceAndCardViewController>();
    // Each tap on the balance area must push a fresh bills page that sends its own request, so the
    // request count equals the visit number.
    for (std::size_t visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        tap("BalanceDetailsView");
        advance(350);
        settle();
        auto* page = qobject_cast<AccountListViewController*>(nav->topViewController());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(service->requestsTo(kBills).size(), visit);
        EXPECT_EQ(page->accoutDataSoureAry().size(), 1);
        popTop();
        ASSERT_EQ(nav->topViewController(), balance);
    }
}

}  // namespace
