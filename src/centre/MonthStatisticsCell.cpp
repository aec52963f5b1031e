/*
 * Builds and fills the single row of figures on the monthly statistics page. The constructor
 * creates five labels, a grey band and a fixed caption, then calls show() on a default model so
 * every line has text before any reply arrives. show() clamps each count and the mileage to
 * plausible bounds, formats them, and multiplies each penalised count by its per-event deduction.
 * resizeEvent stacks everything in fixed rows inset 20 points from each side. It finds the band
 * and caption by object name, because no member keeps them.
 */
#include "centre/MonthStatisticsCell.h"

#include "core/records/MonthStatisticsModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace {

// Deductions per counted event, in yuan; the server sends the counts only.
constexpr qint64 kPerCancel = 100;
constexpr qint64 kPerMissedAssignment = 10;
constexpr qint64 kPerLatePickUp = 2;

// What one courier can plausibly reach in a month. A figure outside these bounds (negative,
// or absurdly large, as a broken reply may carry) reads as absent, shown as 0 like a missing
// field; within them every deduction stays far inside 64 bits.
constexpr qint64 kMaxCount = 1000000;
constexpr double kMaxMileage = 10000000;  // kilometres

// Out-of-range counts collapse to 0. Example: -3 or 2000000 becomes 0, while 1000000 is kept, so
// the largest cancel deduction shown is 100000000 yuan.
qint64 plausibleCount(qint64 count) { return count >= 0 && count <= kMaxCount ? count : 0; }

double plausibleMileage(double km) { return km >= 0 && km <= kMaxMileage ? km : 0; }

// Makes a label owned by parent and named for lookup. PlainText means the text is never
// interpreted as markup.
platform::ui::Label* line(QWidget* parent, const char* name, qreal size, const QColor& colour,
                          bool bold = false) {
    auto* label = new platform::ui::Label(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFontSize(size, bold);
    label->setTextColor(colour);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

MonthStatisticsCell::MonthStatisticsCell(QWidget* parent)
    : platform::ui::TableViewCell(QString::fromLatin1(kReuseIdentifier), parent) {
    const QColor dark(51, 51, 51), grey(102, 102, 102);
    totalFinishOrderLabel = line(this, "totalFinishOrderLabel", 20, dark, true);
    totalMileageLabel = line(this, "totalMileageLabel", 16, grey);
    auto* band = new platform::ui::View(this);
    band->setObjectName(QStringLiteral("band"));
    band->setBackgroundColor(QColor(240, 241, 243));
    auto* caption = line(this, "penaltyCaption", 14, QColor(153, 153, 153));
    caption->setText(QString::fromUtf8("扣款明细"));
    totalCancelOrderLabel = line(this, "totalCancelOrderLabel", 16, dark);
    designateOrderMissedLabel = line(this, "designateOrderMissedLabel", 16, dark);
    cancelOverTimeLabel = line(this, "cancelOverTimeLabel", 16, dark);
    // Gives every label its text at once, before the page has any reply to show.
    show(MonthStatisticsModel{});
}

void MonthStatisticsCell::show(const MonthStatisticsModel& m) {
    // Each count is clamped before it is multiplied. With counts of at most 1000000 and the
    // largest rate at 100, every product stays under 10^8, well inside %lld. Example: 3 cancels
    // reads "3单  扣除300元".
    const long long orders = plausibleCount(m.orders), cancels = plausibleCount(m.cancels),
                    pushs = plausibleCount(m.pushs), takeout = plausibleCount(m.takeout);
    totalFinishOrderLabel->setText(QString::asprintf("本月共完成订单%lld单", orders));
    // The mileage goes through its own clamp and keeps one decimal: 12.345 km shows as "12.3公里".
    totalMileageLabel->setText(QString::asprintf("总里程%.1f公里", plausibleMileage(m.mileages)));
    totalCancelOrderLabel->setText(
        QString::asprintf("取消订单: %lld单  扣除%lld元", cancels, cancels * kPerCancel));
    designateOrderMissedLabel->setText(
        QString::asprintf("指派订单未接: %lld单  扣除%lld元", pushs, pushs * kPerMissedAssignment));
    cancelOverTimeLabel->setText(
        QString::asprintf("取货超时: %lld单  扣除%lld元", takeout, takeout * kPerLatePickUp));
}

void MonthStatisticsCell::resizeEvent(QResizeEvent*) {
    // Leaves a 20-point margin on each side: a cell 375 wide gives labels 335 wide.
    const int w = width() - 40;
    totalFinishOrderLabel->setGeometry(20, 22, w, 30);
    totalMileageLabel->setGeometry(20, 62, w, 26);
    // Looked up by object name each time; if the child is not found, the step is skipped.
    if (auto* band = findChild<QWidget*>(QStringLiteral("band")))
        band->setGeometry(0, 104, width(), 10);
    if (auto* caption = findChild<QWidget*>(QStringLiteral("penaltyCaption")))
        caption->setGeometry(20, 126, w, 22);
    totalCancelOrderLabel->setGeometry(20, 160, w, 26);
    designateOrderMissedLabel->setGeometry(20, 202, w, 26);
    // The last line ends at 270, inside the row height kHeight of 290.
    cancelOverTimeLabel->setGeometry(20, 244, w, 26);
}
