// The notice page against the local service: the list and its request, folding and
// unfolding by the measured text height, the fold state across cell reuse and new replies,
// one page per home screen, and what a refusal, a failure or a time-out leaves on screen.

#include <QFontMetricsF>
#include <cmath>

#include "centre/NoticeTableViewController.h"
#include "centre/TextListCell.h"
#include "core/PostmanImformationHelper.h"
#include "core/records/NoticeContent.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WarningView.h"
#include "ReportsTestEnv.h"

namespace {

// Path prefix that requests are counted by; the full target also carries the paging query, which
// the first test checks.
const std::string kNotice = "/notice";
// Long enough to take at least three lines at the 375-wide screen, which the first fold case
// depends on.
const QString kLong = QString::fromUtf8(
    "各位跑客：因春节期间订单量大幅增加，平台将于除夕至初六期间对每单额外补贴三元，"
    "补贴将在订单完成后自动计入余额。请大家注意交通安全，按时取送，遇到恶劣天气请及时"
    "联系客服调整配送时间。祝大家新春快乐，阖家幸福！");

class NoticeTest : public ReportsTestEnv {
  protected:
    void SetUp() override {
        ReportsTestEnv::SetUp();
        signInCourier();
    }

    void addNotice(const QString& subject, const QString& content,
                   const char* createAt = "2026-06-01 09:30:00") {
        admin("/admin/notices",
              {{"subject", subject}, {"content", content}, {"createAt", createAt}});
    }

    // A notice page owned by a stand-in for the home screen, as the home screen keeps it.
    NoticeTableViewController* openPage(QObject* owner) {
        // The owner parents the page, not the navigation stack, so a popped page stays alive and
        // can be pushed again, as the stored-list test does.
        auto* page = new NoticeTableViewController(owner);
        open(page);
        return page;
    }

    TextListCell* cellAt(NoticeTableViewController* page, int row) {
        // The row is scrolled into view first because cellForRow gives null for a row that is off
        // screen, as the reuse test shows.
        page->tableView->scrollToRow(row);
        processEvents();
        return static_cast<TextListCell*>(page->tableView->cellForRow(row));
    }

    // Rounded up to a whole pixel so it compares with the integer heights from contentHeight; a
    // one-line text is exactly one such line.
    static int lineHeight() {
        return int(std::ceil(QFontMetricsF(platform::ui::systemFont(14)).lineSpacing()));
    }

    QObject owner;
};

TEST_F(NoticeTest, RowsFoldAndUnfoldByTheMeasuredTextHeight) {
    addNotice("春节补贴通知", kLong, "2026-01-20 10:00:00");
    addNotice("<b>系统维护</b>", "今晚零点维护一小时");
    addNotice("天气提醒", "暴雨&nbsp;<i>注意安全</i>");
    auto* page = openPage(&owner);
    waitForRequests(kNotice, 1);
    EXPECT_EQ(service->requestsTo(kNotice).front().target, "/notice?page=1&limit=1000000");
    auto* table = page->tableView;
    ASSERT_EQ(table->numberOfRows(), 3);
    // Every row starts folded at 118, whatever the length of its text.
    for (int row = 0; row < 3; ++row) EXPECT_EQ(table->heightOfRow(row), 118);

    // Server texts are shown as they are, never as markup.
    TextListCell* second = cellAt(page, 1);
    EXPECT_EQ(second->textTitle->text(), "<b>系统维护</b>");
    EXPECT_EQ(second->textTitle->textFormat(), Qt::PlainText);
    EXPECT_EQ(cellAt(page, 2)->textContent->text(), "暴雨&nbsp;<i>注意安全</i>");
    EXPECT_EQ(cellAt(page, 2)->textContent->textFormat(), Qt::PlainText);

    struct Case {
        int row;
        int lines;  // lines the text takes at the screen's width (at least)
    } cases[] = {{0, 3}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        TextListCell* cell = cellAt(page, c.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->moreTextBtn->title(), "展开");
        EXPECT_EQ(cell->height(), 118);
        // Folded, the time line sits at y 89, which is the unfolded t + 66 with t = 23, just as
        // 118 is t + 95 with t = 23; its width of 275 leaves 100 of the 375 for the button and
        // margins.
        EXPECT_EQ(cell->timeTitle->geometry(), QRect(15, 89, 375 - 100, 21));
        tap(cell->moreTextBtn);

        cell = cellAt(page, c.row);
        // Measured at the full 375 width; the case's line count bounds it: exactly one line for
        // row 1, at least three for row 0.
        const int t = TextListCell::contentHeight(cell->entity()->content, 375);
        if (c.lines == 1)
            EXPECT_EQ(t, lineHeight());
        else
            EXPECT_GE(t, c.lines * lineHeight());
        // 95 is the fixed part: 58 above the text, 8 between the text and the time line at t + 66,
        // 21 for the time line and 8 below it.
        EXPECT_EQ(table->heightOfRow(c.row), t + 95);
        EXPECT_EQ(cell->height(), t + 95);
        EXPECT_EQ(cell->moreTextBtn->title(), "收起");
        // x 15 and width 345 leave a 15 margin on each side of 375.
        EXPECT_EQ(cell->textContent->geometry(), QRect(15, 58, 345, t));
        EXPECT_EQ(cell->timeTitle->geometry(), QRect(15, t + 66, 275, 21));
        // The button's right edge is 298 + 62 = 360, which keeps the same 15 margin as the text.
        EXPECT_EQ(cell->moreTextBtn->geometry(), QRect(375 - 77, t + 66, 62, 21));
        // The whole text shows, nothing cut.
        EXPECT_EQ(cell->textContent->displayedText().remove('\n'), cell->entity()->content);
        // The rows below follow.
        EXPECT_EQ(table->rowTop(c.row + 1), table->rowTop(c.row) + t + 95);

        tap(cell->moreTextBtn);
        cell = cellAt(page, c.row);
        EXPECT_EQ(table->heightOfRow(c.row), 118);
        EXPECT_EQ(cell->moreTextBtn->title(), "展开");
        EXPECT_EQ(cell->timeTitle->geometry(), QRect(15, 89, 275, 21));
    }
}

TEST_F(NoticeTest, UnfoldingSurvivesCellReuseAndAFreshReplyFoldsEveryRow) {
    // Twelve rows, more than the table keeps cells for, so scrolling to the end recycles cells;
    // only row 0 is long.
    for (int i = 0; i < 12; ++i)
        addNotice(QString::fromUtf8("通知%1").arg(i), i == 0 ? kLong : QString::fromUtf8("短"));
    auto* page = openPage(&owner);
    waitForRequests(kNotice, 1);
    tap(cellAt(page, 0)->moreTextBtn);
    const int unfolded = page->tableView->heightOfRow(0);
    ASSERT_GT(unfolded, 118);

    // Far enough that the first row's cell serves another row, then back.
    TextListCell* last = cellAt(page, 11);
    // Row 0's cell now serves another row, and that row shows folded, so the fold state does not
    // travel with the cell.
    EXPECT_EQ(page->tableView->cellForRow(0), nullptr);
    EXPECT_EQ(last->moreTextBtn->title(), "展开");
    TextListCell* first = cellAt(page, 0);
    // Back at row 0, the unfolded title and height return, so the state is kept per row.
    EXPECT_EQ(first->moreTextBtn->title(), "收起");
    EXPECT_EQ(first->height(), unfolded);
    EXPECT_LE(page->tableView->cellCount(), 8);

    // A second home screen's page asks again: the new list starts folded, on both pages.
    QObject otherHome;
    auto* other = openPage(&otherHome);
    // A count of 2, because the first page's request is still in the service's log.
    waitForRequests(kNotice, 2);
    EXPECT_EQ(other->tableView->heightOfRow(0), 118);
    EXPECT_EQ(cellAt(other, 0)->moreTextBtn->title(), "展开");
    // Pops the second page; the first page's row 0 is folded too, because the fresh reply reset
    // it.
    popTop();
    EXPECT_EQ(page->tableView->heightOfRow(0), 118);
    EXPECT_EQ(cellAt(page, 0)->moreTextBtn->title(), "展开");
}

TEST_F(NoticeTest, OpeningTheSamePageAgainShowsTheStoredListWithoutARequest) {
    addNotice("通知", "内容");
    auto* page = openPage(&owner);
    waitForRequests(kNotice, 1);
    popTop();
    nav->pushViewController(page, false);
    processEvents();
    // Checked before settling: no overlay means no request was started.
    EXPECT_FALSE(platform::ui::ProgressHUD::isShown(page->view()));
    settle();
    EXPECT_EQ(service->requestsTo(kNotice).size(), 1u);
    EXPECT_EQ(page->tableView->numberOfRows(), 1);
    EXPECT_TRUE(showing("内容"));
}

TEST_F(NoticeTest, RefusalsFailuresAndTimeOutsKeepTheList) {
    addNotice("通知一", "内容一");
    addNotice("通知二", "内容二");
    openPage(&owner);
    waitForRequests(kNotice, 1);
    // The warning text the 30 s watchdog shows.
    const QString timeOut = QString::fromUtf8("请求超时，请检查网络");

    struct Case {
        const char* name;
        std::function<void()> script;
        QString message;  // shown at once
        bool timesOut;    // the time-out text after 30 s (none for a failure answered at once)
    } cases[] = {
        {"refusal", [&] { service->scriptJson(kNotice, R"({"state":1,"msg":"暂无权限"})"); },
         QString::fromUtf8("暂无权限"), false},
        {"server error", [&] { service->scriptStatus(kNotice, 500, "busy"); }, QString(), false},
        {"not json", [&] { service->scriptStatus(kNotice, 200, "<html>"); }, QString(), false},
    };
    // Running total of requests in the service log; each case opens a new page, and each new page
    // asks once.
    size_t asked = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripted before the page opens, so that page's first request meets it.
        c.script();
        QObject anotherHome;
        auto* page = openPage(&anotherHome);
        waitForRequests(kNotice, ++asked);
        // The rows from the first reply stay, both in the table and in the stored list.
        EXPECT_EQ(page->tableView->numberOfRows(), 2);
        EXPECT_EQ(PostmanImformationHelper::manager().noticesArray.size(), 2);
        EXPECT_FALSE(platform::ui::ProgressHUD::isShown(page->view()));
        // Only a reply carrying a message warns at once; a server error or a non-JSON body shows
        // nothing.
        EXPECT_EQ(page->warningView()->isAnimating(), !c.message.isEmpty());
        if (!c.message.isEmpty()) EXPECT_EQ(page->warningView()->label()->text(), c.message);
        advance(30 * 1000);
        EXPECT_EQ(page->warningView()->isAnimating(), c.timesOut);
        if (c.timesOut) EXPECT_EQ(page->warningView()->label()->text(), timeOut);
        // Lets the warning animation end so that the next case starts without one running.
        advance(platform::ui::WarningView::kAnimationMs);
        popTop();
    }

    // No answer at all: the overlay stays until the watchdog takes it away.
    service->scriptNoAnswer(kNotice);
    QObject lastHome;
    // Pushed by hand and awaited with waitFor because waitForRequests would settle, and settling
    // waits on a request this script never answers.
    auto* page = new NoticeTableViewController(&lastHome);
    nav->pushViewController(page, false);
    ASSERT_TRUE(
        waitFor([&] { return service->requestsTo(kNotice).size() == asked + 1; }, kPatienceMs));
    EXPECT_TRUE(platform::ui::ProgressHUD::isShown(page->view()));
    // Still shown at 29 s; the watchdog acts at 30 s.
    advance(29 * 1000);
    EXPECT_TRUE(platform::ui::ProgressHUD::isShown(page->view()));
    advance(1000);
    EXPECT_FALSE(platform::ui::ProgressHUD::isShown(page->view()));
    EXPECT_EQ(page->warningView()->label()->text(), timeOut);
    EXPECT_EQ(page->tableView->numberOfRows(), 2);
}

TEST_F(NoticeTest, AnEmptyOrAbsentListEmptiesTheTableSilently) {
    addNotice("通知", "内容");
    openPage(&owner);
    waitForRequests(kNotice, 1);
    size_t asked = 1;
    // An empty array and a missing key are both read as no notices.
    for (const char* reply : {R"({"state":0,"notices":[]})", R"({"state":0})"}) {
        SCOPED_TRACE(reply);
        // The service holds entries each round, yet the scripted reply is what the page gets.
        addNotice("通知", "内容");
        service->scriptJson(kNotice, reply);
        QObject anotherHome;
        auto* page = openPage(&anotherHome);
        waitForRequests(kNotice, ++asked);
        EXPECT_EQ(page->tableView->numberOfRows(), 0);
        EXPECT_TRUE(PostmanImformationHelper::manager().noticesArray.isEmpty());
        // No warning, because an empty list is a normal answer.
        EXPECT_FALSE(page->warningView()->isAnimating());
        popTop();
    }
}

}  // namespace
