// The credit and points pages: the value from the holder, the tabs chosen by title, the
// history lists and when they ask, and the fixed rule lists. Both twins run every case.

#include <QJsonArray>
#include <QJsonDocument>

#include "MoneyTestEnv.h"
#include "centre/CreditDetailTableViewController.h"
#include "centre/CreditViewController.h"
#include "centre/IntegralDetailTableViewController.h"
#include "centre/IntegralViewController.h"
#include "centre/ScoreCells.h"
#include "centre/ScoreHistoryList.h"
#include "centre/ScoreRulesList.h"
#include "core/PostmanImformationHelper.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WidgetTree.h"

using platform::ui::WidgetTree;
using History = service::MoneyBook::History;

namespace {

// What differs between the twins, as a test sees it.
struct Twin {
    // Each field is read by the tests through twin(); name also becomes the suffix of each test
    // instance's name, as in Twins/ScoreTest.X/credit.
    const char* name;
    const char* title;
    const char* valueLabel;
    const char* historyButton;
    const char* historyTitle;
    const char* rulesButton;
    std::string path;
    History history;
    // True only for credit: when its page comes into view again, its history request is sent
    // again; the points page asks once per page.
    bool asksOnEveryAppearance;
    QStringList rules;
    // Builds a new page each time it is called; openPage hands it to open().
    std::function<ScorePage*()> make;
    // A reference into the holder, so a test can write the figure before the page is built and
    // reads it.
    std::function<double&()> value;
};

// A function-local static, so each Twin is built once and its address stays the same for the test
// parameter taken at the end of the file.
const Twin& credit() {
    static const Twin twin{
        "credit",
        "信用积分",
        "CreditLabel",
        "CreditDetailButton",
        "信用积分明细",
        "CreditRewardAndPunishmentButton",
        "/postman/credit",
        History::Credit,
        true,
        QStringList{"取消订单"},
        [] { return new CreditViewController; },
        []() -> double& { return PostmanImformationHelper::manager().postmanCredit; }};
    return twin;
}
const Twin& points() {
    static const Twin twin{
        "points",
        "积分",
        "totalPointsLabel",
        "IntegralButton",
        "积分明细",
        "rewardAndPunishButton",
        "/postman/points",
        History::Points,
        false,
        QStringList{"完成订单奖励", "订单完成后晒单", "意见反馈并采纳"},
        [] { return new IntegralViewController; },
        []() -> double& { return PostmanImformationHelper::manager().postmanPoints; }};
    return twin;
}

// Every TEST_P below runs once per Twin pointer given at the end of the file.
class ScoreTest : public MoneyTestEnv, public testing::WithParamInterface<const Twin*> {
  protected:
    const Twin& twin() const { return *GetParam(); }
    ScorePage* openPage() { return open(twin().make()); }
    ScoreHistoryList* history(ScorePage* page) const {
        return page->findChild<ScoreHistoryList*>(QString(), Qt::FindDirectChildrenOnly);
    }
    ScoreRulesList* rules(ScorePage* page) const {
        return page->findChild<ScoreRulesList*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // Which list is in front where the lists are (the topmost widget at their centre).
    QString front(ScorePage* page) const {
        QWidget* at = page->view()->childAt(187, 490);
        // childAt returns the deepest widget at the point, such as a cell label, so the loop
        // climbs parents until it meets one of the two list views; "none" when neither is an
        // ancestor.
        for (QWidget* w = at; w; w = w->parentWidget()) {
            if (w == history(page)->view()) return "history";
            if (w == rules(page)->view()) return "rules";
        }
        return "none";
    }
    // Finds the button by object name anywhere in the window and reads its background.
    QColor colourOf(const char* button) const {
        return static_cast<platform::ui::Button*>(WidgetTree::find(window.get(), button))
            ->backgroundColor();
    }
    QStringList historyRow(ScorePage* page, int row) const {
        // cellForRow gives null for a row without a cell, and the empty list makes the comparison
        // fail instead of dereferencing null.
        auto* cell = static_cast<ScoreHistoryCell*>(history(page)->tableView()->cellForRow(row));
        if (!cell) return {};
        return {cell->remarkLabel->text(), cell->pointsLabel->text(), cell->createAtLabel->text()};
    }
    // A history entry in the service's shape for the signed-in courier; its fixed createAt is what
    // the third column is compared with.
    QJsonObject record(const char* remark, int change) const {
        return QJsonObject{{"remark", QString::fromUtf8(remark)},
                           {"points", change},
                           {"createAt", "2024-06-01 10:00:00"},
                           {"postman", QString::fromStdString(courierId)}};
    }
};

const QColor kYellow(255, 211, 7);
const QColor kWhite(Qt::white);

TEST_P(ScoreTest, TheValueIsTheHoldersRoundedToAWholeNumber) {
    signInCourier();
    struct Case {
        double value;
        const char* shown;
    };
    for (const Case& c :
         {Case{0, "0"}, Case{92.6, "93"}, Case{92.4, "92"}, Case{100, "100"}, Case{-3.6, "-4"}}) {
        SCOPED_TRACE(c.value);
        twin().value() = c.value;
        auto* page = openPage();
        EXPECT_EQ(page->title(), QString::fromUtf8(twin().title));
        EXPECT_EQ(textOf(twin().valueLabel), c.shown);
        // Read once: a change while the page is open shows only on a new page.
        twin().value() = 7;
        coverAndUncover();
        EXPECT_EQ(textOf(twin().valueLabel), c.shown);
        // Pops the page so that each case opens a new one.
        popTop();
    }
}

TEST_P(ScoreTest, TheTappedTabIsTheOneShownAndTappingItAgainChangesNothing) {
    signInCourier();
    auto* page = openPage();
    // Counted after opening, so the request sent while opening is not charged to the taps.
    const std::size_t asked = service->requestsTo(twin().path).size();
    auto expectShown = [&](const char* list) {
        const bool onHistory = QString::fromLatin1(list) == "history";
        EXPECT_EQ(front(page), list);
        // number is 0 while the history list is in front and 1 while the rules are.
        EXPECT_EQ(page->number, onHistory ? 0 : 1);
        EXPECT_EQ(colourOf(twin().historyButton), onHistory ? kYellow : kWhite);
        EXPECT_EQ(colourOf(twin().rulesButton), onHistory ? kWhite : kYellow);
    };
    EXPECT_EQ(textOf(twin().historyButton), twin().historyTitle);
    EXPECT_EQ(textOf(twin().rulesButton), "奖惩规则");
    expectShown("history");
    // Each tab is tapped twice in a row, so a second tap on the tab already in front must leave
    // colours, number and list unchanged.
    const char* taps[][2] = {{twin().rulesButton, "rules"},     {twin().rulesButton, "rules"},
                             {twin().historyButton, "history"}, {twin().historyButton, "history"},
                             {twin().rulesButton, "rules"},     {twin().historyButton, "history"}};
    for (auto& [button, shown] : taps) {
        SCOPED_TRACE(testing::Message() << button << " -> " << shown);
        tap(button);
        expectShown(shown);
    }
    // Lets any request the taps might have started reach the service before the count is compared.
    settle();
    EXPECT_EQ(service->requestsTo(twin().path).size(), asked);  // switching asks nothing

    // The back button pops the page.
    tap(QStringLiteral("leftBarButtonItem"));
    // Moves the clock on so the pop has finished before the top page is read.
    advance(350);
    EXPECT_EQ(nav->topViewController(), home);
}

TEST_P(ScoreTest, HistoryRowsFollowTheReplyAndTheRulesAreFixed) {
    signInCourier();
    addHistory(twin().history, {record("取消订单", -5), record("按时完成订单", 10),
                                QJsonObject{{"remark", "大数"}, {"points", 4294967297.0}}});
    auto* page = openPage();
    ASSERT_EQ(service->requestsTo(twin().path).back().target,
              twin().path + "?page=1&limit=10000000");
    auto* list = history(page);
    ASSERT_EQ(list->tableView()->numberOfRows(), 3);
    EXPECT_EQ(list->tableView()->rowHeight(), 86);
    EXPECT_EQ(historyRow(page, 0), (QStringList{"取消订单", "-5", "2024-06-01 10:00:00"}));
    EXPECT_EQ(historyRow(page, 1).value(1), "10");
    // 2147483647 is the largest 32-bit int: the out-of-range value is clamped to it.
    EXPECT_EQ(historyRow(page, 2).value(1), "2147483647");  // beyond 32 bits: held at the edge

    tap(twin().rulesButton);
    auto* ruleList = rules(page);
    EXPECT_EQ(ruleList->tableView()->rowHeight(), 87);
    ASSERT_EQ(ruleList->tableView()->numberOfRows(), int(twin().rules.size()));
    QStringList shown;
    // Accepts both label names, so the same loop collects the rule texts of either twin.
    for (auto* cell : ruleList->tableView()->visibleCells())
        for (auto* label : cell->findChildren<platform::ui::Label*>())
            if (label->objectName() == "creditRewardAndPunishLabel" ||
                label->objectName() == "rewardAndPunishContentLabel")
                shown << label->text();
    EXPECT_EQ(shown, twin().rules);
}

TEST_P(ScoreTest, TheHistoryAsksAsItsTwinDoesAndEachReplyDecidesTheList) {
    signInCourier();
    addHistory(twin().history, {record("一", 1)});
    auto* page = openPage();
    auto* list = history(page);
    // Opening sends exactly one history request.
    EXPECT_EQ(service->requestsTo(twin().path).size(), 1u);
    ASSERT_EQ(list->records().size(), 1);

    // Shown again: the credit asks again, the points do not.
    addHistory(twin().history, {record("二", 2)});
    coverAndUncover();
    // Credit asks again and gets both stored records; points does not ask, so its list still holds
    // only the first record.
    EXPECT_EQ(service->requestsTo(twin().path).size(), twin().asksOnEveryAppearance ? 2u : 1u);
    EXPECT_EQ(list->records().size(), twin().asksOnEveryAppearance ? 2 : 1);
    if (!twin().asksOnEveryAppearance) {
        // The points page asks once per page: a new page has the new record.
        popTop();
        // A new points page sends its own request and gets both records.
        page = openPage();
        list = history(page);
        ASSERT_EQ(list->records().size(), 2);
    }

    // Further replies, handed to the list as its request would.
    struct Case {
        const char* reply;
        int rows;
        const char* warning;
    };
    const QString key = QString::fromStdString(twin().path.substr(9));  // "credit" / "points"
    const Case cases[] = {
        {R"({"state":3,"msg":"登录已失效,请重新登录"})", 2, "登录已失效,请重新登录"},
        {R"({"state":0,"action":"list"})", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Credit's reply is scripted on the service and fetched by showing the page again; the
        // points page would not ask again, so its reply goes to the list directly.
        if (twin().asksOnEveryAppearance) {
            service->scriptJson(twin().path, c.reply);
            coverAndUncover();
        } else {
            list->handleReply(QJsonDocument::fromJson(c.reply).object());
        }
        EXPECT_EQ(list->records().size(), c.rows);
        EXPECT_EQ(list->tableView()->numberOfRows(), c.rows);
        EXPECT_EQ(warning(page), QString::fromUtf8(c.warning));
        // Lets this case's warning go before the next case checks for its own.
        advance(2000);
    }
}

TEST_P(ScoreTest, AFailedHistoryRequestLeavesAnEmptyListWithoutAWord) {
    signInCourier();
    addHistory(twin().history, {record("一", 1)});
    // A record is stored, but the 502 makes the request fail: the list must stay empty even though
    // the service holds data, and no warning may appear.
    service->scriptStatus(twin().path, 502, "bad gateway");
    auto* page = openPage();
    EXPECT_TRUE(history(page)->records().isEmpty());
    EXPECT_EQ(warning(page), "");
    EXPECT_EQ(warning(history(page)), "");
}

INSTANTIATE_TEST_SUITE_P(Twins, ScoreTest, testing::Values(&credit(), &points()),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
