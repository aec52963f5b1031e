// The monthly statistics page against the local service: the months of the clock's year
// and their ranges, the requests a choice sends, the figures and deductions, the drop-down
// and what a refusal or a failure leaves on screen.

#include <QDateTime>
#include <QTimeZone>

#include "centre/CustomView.h"
#include "centre/FiltrateCell.h"
#include "centre/FiltrateView.h"
#include "centre/MonthStatisticsCell.h"
#include "centre/MonthStatisticsViewController.h"
#include "centre/ReportPictures.h"
#include "core/Singletonbrko.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/WarningView.h"
#include "ReportsTestEnv.h"

namespace {

const std::string kSituation = "/postman/situation";

// Noon UTC keeps the same calendar day in any zone less than twelve hours from UTC, so the page
// sees the named month.
qint64 noonOf(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch();
}

// Dates are unpadded; for example, query("2027-1-1", "2027-2-1") for January 2027.
std::string query(const char* from, const char* to) {
    return kSituation + "?from=" + from + "&to=" + to;
}

class StatisticsTest : public ReportsTestEnv {
  protected:
    void SetUp() override {
        ReportsTestEnv::SetUp();
        signInCourier();
    }

    MonthStatisticsViewController* openPage() { return open<MonthStatisticsViewController>(); }

    MonthStatisticsCell* cell(MonthStatisticsViewController* page) {
        // The figures live in one cell at row 0; it is null before the table has that row, and
        // lines() then returns an empty list.
        return static_cast<MonthStatisticsCell*>(page->monthStatisticsTableView->cellForRow(0));
    }

    // Opens the month list and taps the row of `item`, as a finger would.
    void choose(MonthStatisticsViewController* page, const QString& item) {
        // The first bar button opens the only column; only visible rows are searched, which works
        // because all twelve months fit, as the drop-down test checks.
        tap(page->filtrateView->btnArr.first());
        auto* list = page->filtrateView->tableView;
        for (auto* row : list->visibleCells()) {
            auto* c = static_cast<FiltrateCell*>(row);
            if (c->titleLab->text() == item) return tap(c->titleLab);
        }
        FAIL() << "no row " << item.toStdString();
    }

    QStringList lines(MonthStatisticsViewController* page) {
        auto* c = cell(page);
        if (!c) return {};
        return {c->totalFinishOrderLabel->text(), c->totalMileageLabel->text(),
                c->totalCancelOrderLabel->text(), c->designateOrderMissedLabel->text(),
                c->cancelOverTimeLabel->text()};
    }
};

TEST_F(StatisticsTest, MonthsAreThoseOfTheClocksYearAndTheFirstRequestAsksForTheCurrentOne) {
    struct Case {
        qint64 now;
        const char* yearLabel;
        std::string firstRequest;
    } cases[] = {
        {noonOf(2027, 1, 15), "2027年", query("2027-1-1", "2027-2-1")},
        {noonOf(2030, 12, 20), "2030年", query("2030-12-1", "2031-1-1")},
        {noonOf(2026, 6, 14), "2026年", query("2026-6-1", "2026-7-1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yearLabel);
        // Each case installs its clock before opening the page, because the year and the first
        // month come from the clock at opening.
        clock = &platform::installVirtualClock(c.now);
        // Clears the shared holder; otherwise a month chosen earlier would decide the first
        // request, as the later-page test shows.
        Singletonbrko::resetForTests();
        // Cleared so that targets() lists only this page's requests.
        service->clearRequests();
        auto* page = openPage();
        waitForRequests(kSituation, 1);
        // December wraps: 2030-12-1 up to 2031-1-1, the first day of the next year.
        EXPECT_EQ(targets(kSituation), std::vector<std::string>{c.firstRequest});
        ASSERT_EQ(page->filtrateView->yearLabels().size(), 1);
        EXPECT_EQ(page->filtrateView->yearLabels().first()->text(), c.yearLabel);
        // The title keeps the column name until a month is chosen.
        EXPECT_EQ(page->filtrateView->titleLabArr.first()->text(), "月份");
        // Nothing chosen yet: the holder is left unset.
        EXPECT_TRUE(Singletonbrko::shareSingletonbrko().dateStartFrom.isNull());
        popTop();
    }
}

TEST_F(StatisticsTest, EachMonthAsksForItsRangeJanuaryAndFebruaryTwice) {
    clock = &platform::installVirtualClock(noonOf(2027, 1, 15));
    auto* page = openPage();
    waitForRequests(kSituation, 1);
    struct Case {
        const char* item;
        const char* from;
        const char* to;
        size_t requests;
    } cases[] = {
        {"1月", "2027-1-1", "2027-2-1", 2},    {"2月", "2027-2-1", "2027-3-1", 2},
        {"3月", "2027-3-1", "2027-4-1", 1},    {"6月", "2027-6-1", "2027-7-1", 1},
        {"11月", "2027-11-1", "2027-12-1", 1}, {"12月", "2027-12-1", "2028-1-1", 1},
    };
    int choices = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        service->clearRequests();
        choose(page, QString::fromUtf8(c.item));
        ++choices;
        // Waits for the case's full count, two for January and February, so that the check below
        // sees every request of the choice.
        waitForRequests(kSituation, c.requests);
        EXPECT_EQ(targets(kSituation), std::vector<std::string>(c.requests, query(c.from, c.to)));
        // The chosen range is kept in the shared holder as the same unpadded strings the request
        // used.
        EXPECT_EQ(Singletonbrko::shareSingletonbrko().dateStartFrom, c.from);
        EXPECT_EQ(Singletonbrko::shareSingletonbrko().dateEndTo, c.to);
        EXPECT_EQ(page->filtrateView->titleLabArr.first()->text(), QString::fromUtf8(c.item));
        // Every choice is kept, the last one is used.
        ASSERT_EQ(page->filtrateView->completionArr.size(), choices);
        EXPECT_EQ(page->filtrateView->completionArr.last(), QString::fromUtf8(c.item));
    }
}

TEST_F(StatisticsTest, FiguresAndTheirDeductions) {
    clock = &platform::installVirtualClock(noonOf(2026, 6, 14));
    // Zeros before the first reply and for a reply without figures.
    service->scriptJson(kSituation, R"({"state":0})");
    auto* page = openPage();
    waitForRequests(kSituation, 1);
    const QStringList zeros{"本月共完成订单0单", "总里程0.0公里", "取消订单: 0单  扣除0元",
                            "指派订单未接: 0单  扣除0元", "取货超时: 0单  扣除0元"};
    EXPECT_EQ(lines(page), zeros);

    // Seeds March 2026 only, so April below has no figures.
    admin("/admin/situation", {{"courierId", QString::fromStdString(courierId)},
                               {"year", 2026},
                               {"month", 3},
                               {"orders", 27},
                               {"mileages", 12.36},
                               {"cancels", 3},
                               {"pushs", 4},
                               {"takeout", 5}});
    choose(page, QString::fromUtf8("3月"));
    waitForRequests(kSituation, 2);
    // Deductions per unit are 100 for a cancel, 10 for a missed assigned order and 2 for a pickup
    // time-out: 3 gives 300, 4 gives 40, 5 gives 10. Mileage 12.36 shows one decimal, 12.4.
    EXPECT_EQ(lines(page),
              (QStringList{"本月共完成订单27单", "总里程12.4公里", "取消订单: 3单  扣除300元",
                           "指派订单未接: 4单  扣除40元", "取货超时: 5单  扣除10元"}));
    // A month without figures shows zeros again.
    choose(page, QString::fromUtf8("4月"));
    waitForRequests(kSituation, 3);
    EXPECT_EQ(lines(page), zeros);
}

// Figures no courier can reach in a month (negative, huge, not numbers at all) read as
// absent and show 0, as a missing field does; a count in range shows its deduction, which
// never overflows. A fractional count is cut to its whole part, as every count is.
TEST_F(StatisticsTest, OutOfRangeFiguresReadAsAbsent) {
    clock = &platform::installVirtualClock(noonOf(2026, 6, 14));
    // No wait here; each round below counts from the log size at that moment.
    auto* page = openPage();
    const struct {
        const char* value;  // as written in the reply, for every figure
        long long count;
        const char* mileage;
    } cases[] = {
        {"-1e308", 0, "0.0"},
        {"1e308", 0, "0.0"},
        {"9223372036854775807", 0, "0.0"},
        {"-9223372036854775808", 0, "0.0"},
        {"92233720368547759", 0, "0.0"},
        {"-3", 0, "0.0"},
        {R"("NaN")", 0, "0.0"},
        {R"("-Infinity")", 0, "0.0"},
        {R"("1e999")", 0, "0.0"},
        {R"("abc")", 0, "0.0"},
        {"1000001", 0, "1000001.0"},
        {"1000000", 1000000, "1000000.0"},
        {R"("7")", 7, "7.0"},
        {"2.9", 2, "2.9"},
        {"0.5", 0, "0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string v = c.value;
        // The same literal goes into every field, so counts and mileage are read from identical
        // input.
        service->scriptJson(kSituation, R"({"state":0,"orders":)" + v + R"(,"mileages":)" + v +
                                            R"(,"cancels":)" + v + R"(,"pushs":)" + v +
                                            R"(,"takeout":)" + v + "}");
        const std::size_t before = service->requestsTo(kSituation).size();
        // Pushing a plain screen and popping it makes the page appear again, which sends a fresh
        // request that meets the scripted reply.
        nav->pushViewController(new platform::ui::ViewController, false);
        popTop();
        waitForRequests(kSituation, before + 1);
        settle();
        // 1000001 reads as 0 for counts while mileage still shows 1000001.0, so the ceiling holds
        // for counts only; the largest deduction is 1000000 × 100 = 100000000. A quoted "7" counts
        // as 7, and 2.9 counts as 2 but shows 2.9 km.
        EXPECT_EQ(lines(page),
                  (QStringList{
                      QString::asprintf("本月共完成订单%lld单", c.count),
                      QString::fromUtf8("总里程%1公里").arg(c.mileage),
                      QString::asprintf("取消订单: %lld单  扣除%lld元", c.count, c.count * 100),
                      QString::asprintf("指派订单未接: %lld单  扣除%lld元", c.count, c.count * 10),
                      QString::asprintf("取货超时: %lld单  扣除%lld元", c.count, c.count * 2)}));
    }
}

TEST_F(StatisticsTest, ARefusalOrAFailureKeepsTheFigures) {
    clock = &platform::installVirtualClock(noonOf(2026, 6, 14));
    admin("/admin/situation", {{"courierId", QString::fromStdString(courierId)},
                               {"year", 2026},
                               {"month", 6},
                               {"orders", 8},
                               {"cancels", 1}});
    auto* page = openPage();
    waitForRequests(kSituation, 1);
    const QStringList shown = lines(page);
    // The seeded June figures are the baseline the failures must leave alone.
    ASSERT_EQ(shown.first(), "本月共完成订单8单");

    // The refusal carries orders 0, yet the figures stay, so a refused reply's fields are not
    // applied.
    service->scriptJson(kSituation, R"({"state":2,"msg":"统计暂不可用","orders":0})");
    choose(page, QString::fromUtf8("5月"));
    waitForRequests(kSituation, 2);
    EXPECT_EQ(lines(page), shown);
    EXPECT_EQ(page->warningView()->label()->text(), "统计暂不可用");
    EXPECT_TRUE(page->warningView()->isAnimating());

    // Lets the refusal's warning end, so the isAnimating check below reflects only the 500 reply.
    advance(platform::ui::WarningView::kAnimationMs);
    service->scriptStatus(kSituation, 500, "oops");
    choose(page, QString::fromUtf8("7月"));
    waitForRequests(kSituation, 3);
    EXPECT_EQ(lines(page), shown);
    // A server error keeps the figures and shows no warning at once.
    EXPECT_FALSE(page->warningView()->isAnimating());
}

// A month chosen while the last choice is still unanswered: the figures shown are those of
// the month chosen last, whichever reply comes last.
TEST_F(StatisticsTest, AnEarlierMonthsReplyComingLateIsDropped) {
    clock = &platform::installVirtualClock(noonOf(2026, 6, 14));
    admin("/admin/situation", {{"courierId", QString::fromStdString(courierId)},
                               {"year", 2026},
                               {"month", 7},
                               {"orders", 5}});
    auto* page = openPage();
    waitForRequests(kSituation, 1);
    // May is answered late, after July, which is answered at once.
    service->scriptHeld(kSituation, R"({"state":0,"orders":99})");
    choose(page, QString::fromUtf8("5月"));
    // Uses waitFor, not waitForRequests, because settling would wait on the held request.
    ASSERT_TRUE(waitFor([&] { return service->requestsTo(kSituation).size() == 2; }, kPatienceMs));
    choose(page, QString::fromUtf8("7月"));
    // July's seeded 5 shows while May is still unanswered.
    ASSERT_TRUE(waitFor([&] { return lines(page).first() == "本月共完成订单5单"; }, kPatienceMs));
    service->releaseHeld();
    waitForRequests(kSituation, 3);  // both answered
    EXPECT_EQ(targets(kSituation).back(), query("2026-7-1", "2026-8-1"));
    // May's held 99 arrives last but does not replace July's figures.
    EXPECT_EQ(lines(page).first().toStdString(), "本月共完成订单5单");
}

TEST_F(StatisticsTest, TheDropDownHidesTheFiguresAndMarksTheChoice) {
    auto* page = openPage();
    waitForRequests(kSituation, 1);
    FiltrateView* bar = page->filtrateView;
    CustomView* column = bar->columns().first();
    auto* table = page->monthStatisticsTableView;

    tap(bar->btnArr.first());
    EXPECT_TRUE(column->isUnfold());
    // The open list hides the figures by alpha 0 only; the table stays in place.
    EXPECT_EQ(platform::ui::alpha(table), 0.0);
    EXPECT_EQ(bar->titleLabArr.first()->textColor(), QColor(Qt::red));
    EXPECT_EQ(column->arrow->rotation(), 180);
    EXPECT_EQ(bar->tableView->numberOfRows(), 12);
    // 64 for the bar plus twelve rows of 64: 64 + 768 = 832.
    EXPECT_EQ(bar->height(), 64 + 12 * 64);
    // Every month can be seen and tapped below the bar.
    EXPECT_EQ(bar->tableView->visibleCells().size(), 12);
    // The list's bottom lies within the page view, so no month falls off screen.
    EXPECT_LE(bar->mapTo(page->view(), bar->tableView->geometry().topLeft()).y() +
                  bar->tableView->contentHeight(),
              page->view()->height());
    for (auto* row : bar->tableView->visibleCells())
        EXPECT_FALSE(static_cast<FiltrateCell*>(row)->isSelected());

    // Tapping the title again closes the list without a choice and without a request.
    tap(bar->btnArr.first());
    EXPECT_FALSE(column->isUnfold());
    EXPECT_EQ(platform::ui::alpha(table), 1.0);
    EXPECT_EQ(bar->titleLabArr.first()->textColor(), QColor(Qt::black));
    EXPECT_EQ(column->arrow->rotation(), 0);
    EXPECT_EQ(bar->height(), 64);
    EXPECT_TRUE(bar->completionArr.isEmpty());
    settle();
    // Still only the opening request.
    EXPECT_EQ(service->requestsTo(kSituation).size(), 1u);

    choose(page, QString::fromUtf8("3月"));
    // A choice closes the list at once, before its request is answered.
    EXPECT_EQ(platform::ui::alpha(table), 1.0);
    EXPECT_EQ(bar->height(), 64);
    waitForRequests(kSituation, 2);
    tap(bar->btnArr.first());
    int selected = 0;
    for (auto* row : bar->tableView->visibleCells()) {
        auto* c = static_cast<FiltrateCell*>(row);
        const bool march = c->titleLab->text() == "3月";
        EXPECT_EQ(c->isSelected(), march) << c->titleLab->text().toStdString();
        // The chosen row turns green (46, 170, 80) and shows its angle image; every other row
        // stays black without it.
        EXPECT_EQ(c->titleLab->textColor(), march ? QColor(46, 170, 80) : QColor(Qt::black));
        EXPECT_EQ(c->angleImgView->isVisibleTo(c), march);
        selected += march;
    }
    EXPECT_EQ(selected, 1);
}

TEST_F(StatisticsTest, ALaterPageAsksForTheLastChosenMonthAtOnce) {
    clock = &platform::installVirtualClock(noonOf(2026, 6, 14));
    auto* first = openPage();
    waitForRequests(kSituation, 1);
    choose(first, QString::fromUtf8("3月"));
    waitForRequests(kSituation, 2);
    popTop();

    service->clearRequests();
    auto* second = openPage();
    waitForRequests(kSituation, 1);
    // The second page asks for March at once, the range the first page left in the shared holder.
    EXPECT_EQ(targets(kSituation), std::vector<std::string>{query("2026-3-1", "2026-4-1")});
    // Yet its title still shows the column name, not the month.
    EXPECT_EQ(second->filtrateView->titleLabArr.first()->text(), "月份");
}

}  // namespace
