/*
 * Runs the monthly statistics page. viewDidLoad records the clock's year and subscribes to two
 * notifications that hide and show the table. It then builds a one-row table, fed from
 * monthStatisticsModel, and the month filter bar. Both viewWillAppear and completionArr go through
 * setMonthStatisticsNetWork. That method reads the range from the Singletonbrko session, or falls
 * back to the current month, and stamps each request with a serial. A reply replaces the model and
 * reloads the table only if it carries the latest serial and reports success. completionArr writes
 * the chosen month's range into the session before asking.
 */
#include "centre/MonthStatisticsViewController.h"

#include <QDate>
#include <QJsonValue>

#include "centre/MonthStatisticsCell.h"
#include "core/Endpoints.h"
#include "core/Singletonbrko.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace {

// Items run "1月" to "12月" in order, so index i stands for month i+1; monthOfItem relies on this
// order.
QStringList monthItems() {
    QStringList items;
    for (int month = 1; month <= 12; ++month) items << QString::asprintf("%d月", month);
    return items;
}

}  // namespace

MonthStatisticsViewController::MonthStatisticsViewController(QObject* parent)
    : RequestScreen(parent) {}

QStringList MonthStatisticsViewController::monthRange(int year, int month) {
    // For any month below 12 the year is kept and the month advances: (2026, 3) gives "2026-3-1"
    // and "2026-4-1".
    const int nextYear = month >= 12 ? year + 1 : year;
    const int nextMonth = month >= 12 ? 1 : month + 1;
    return {QString::asprintf("%d-%d-1", year, month),
            QString::asprintf("%d-%d-1", nextYear, nextMonth)};
}

int MonthStatisticsViewController::monthOfItem(const QString& item) {
    // indexOf returns -1 for an unknown item, which maps to 0; "3月" sits at index 2 and maps to 3.
    const int index = int(monthItems().indexOf(item));
    return index < 0 ? 0 : index + 1;
}

void MonthStatisticsViewController::viewDidLoad() {
    view()->setObjectName(QStringLiteral("MonthStatisticsViewController"));
    setTitle(QString::fromUtf8("本月统计"));
    static_cast<platform::ui::View*>(view())->setBackgroundColor(QColor(240, 241, 243));
    // The year is fixed when the view loads: every month chosen later is combined with this year.
    year_ = platform::Clock::shared().now().date().year();

    auto& centre = platform::NotificationCenter::defaultCenter();
    // "monthChange" makes the table fully transparent and "monthChange1" makes it opaque again;
    // completionArr also restores it.
    centre.addObserver(this, QStringLiteral("monthChange"),
                       [this](const platform::Notification&) { monthStatisticChange(); });
    centre.addObserver(this, QStringLiteral("monthChange1"),
                       [this](const platform::Notification&) { monthStatisticChange1(); });

    constexpr int width = platform::ui::PhoneWindow::kWidth;
    // The table starts below the 64-point bar plus the filter bar and reaches the window's bottom.
    constexpr int top = 64 + FiltrateView::kBarHeight;
    monthStatisticsTableView = new platform::ui::TableView(view());
    monthStatisticsTableView->setObjectName(QStringLiteral("monthStatisticsTableView"));
    monthStatisticsTableView->setGeometry(0, top, width, platform::ui::PhoneWindow::kHeight - top);
    monthStatisticsTableView->setBackgroundColor(QColor(240, 241, 243));
    monthStatisticsTableView->registerCell(
        QString::fromLatin1(MonthStatisticsCell::kReuseIdentifier),
        [] { return new MonthStatisticsCell; });
    monthStatisticsTableView->setRowHeight(MonthStatisticsCell::kHeight);
    monthStatisticsTableView->setNumberOfRows([] { return 1; });
    monthStatisticsTableView->setCellForRow([this](platform::ui::TableView* table, int) {
        auto* cell = static_cast<MonthStatisticsCell*>(
            table->dequeueReusableCell(QString::fromLatin1(MonthStatisticsCell::kReuseIdentifier)));
        // Every configuration shows the controller's current model, so reloadData after a reply is
        // all that is needed to refresh.
        cell->show(monthStatisticsModel);
        return cell;
    });

    filtrateView = new FiltrateView(1, {QString::fromUtf8("月份")}, {monthItems()}, view());
    filtrateView->setGeometry(0, 64, width, FiltrateView::kBarHeight);
    filtrateView->setYearText(QString::asprintf("%d年", year_));
    filtrateView->delegate = this;
    // Puts the bar above the table, which was created earlier on the same parent.
    filtrateView->raise();

    setWarningView();
    // The first reload shows the default model until a reply arrives.
    monthStatisticsTableView->reloadData();
}

// Every appearance asks again, using the range stored in the session.
void MonthStatisticsViewController::viewWillAppear(bool) { setMonthStatisticsNetWork(); }

void MonthStatisticsViewController::setMonthStatisticsNetWork() {
    const auto& session = Singletonbrko::shareSingletonbrko();
    QString from = session.dateStartFrom, to = session.dateEndTo;
    // A null string means the session never received a range; any range written by completionArr
    // is used as it stands.
    if (from.isNull() || to.isNull()) {
        // No month chosen yet in this process: the current one.
        const QDate today = platform::Clock::shared().now().date();
        const QStringList range = monthRange(today.year(), today.month());
        from = range.at(0);
        to = range.at(1);
    }
    // Only the last request's reply is shown: an earlier month's answer coming late must
    // not stand under the month chosen since.
    const quint64 serial = ++requestSerial_;
    lazyManager(manager)->GET(
        api::situation(from, to),
        [this, serial](const QJsonValue& reply) {
            // A later request has bumped the counter since this one was sent, so this reply is
            // stale.
            if (serial != requestSerial_) {
                platform::Log::line(QStringLiteral("本月统计: 较早请求的回复已忽略"));
                return;
            }
            if (!isSuccess(reply)) {
                showWarning(messageOf(reply));
                return;
            }
            // Only a successful, current reply replaces the model; a refusal leaves the figures as
            // they were.
            monthStatisticsModel = platform::Mapper::toRecord<MonthStatisticsModel>(reply);
            monthStatisticsTableView->reloadData();
        },
        [](const platform::NetError&) {});
}

void MonthStatisticsViewController::monthStatisticChange() {
    if (monthStatisticsTableView) platform::ui::setAlpha(monthStatisticsTableView, 0);
}

void MonthStatisticsViewController::monthStatisticChange1() {
    if (monthStatisticsTableView) platform::ui::setAlpha(monthStatisticsTableView, 1);
}

void MonthStatisticsViewController::completionArr(const QStringList& choices) {
    // The table is shown again whatever the choice, even when the choice is empty or unknown.
    platform::ui::setAlpha(monthStatisticsTableView, 1);
    if (choices.isEmpty()) return;
    // The bar has one column, so its choice is the last element; an unknown item yields 0 and
    // stops here.
    const int month = monthOfItem(choices.last());
    if (month == 0) return;
    const QStringList range = monthRange(year_, month);
    auto& session = Singletonbrko::shareSingletonbrko();
    session.dateStartFrom = range.at(0);
    session.dateEndTo = range.at(1);
    setMonthStatisticsNetWork();
    // The second call bumps the serial again, so a reply to the first request that arrives after
    // it is dropped.
    if (month <= 2) {
        // January and February ask twice, the table reloaded in between.
        monthStatisticsTableView->reloadData();
        setMonthStatisticsNetWork();
    }
}
