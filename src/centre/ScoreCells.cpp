/*
 * Table cells for the score pages. Each cell builds its labels at fixed geometry in its
 * constructor. Each paint draws the base cell and then a one-pixel separator along the bottom,
 * starting 15 in from the left. ScoreHistoryCell takes its object and reuse names from Names, so
 * one class can serve different tables, and setRecord fills it. The two rule cells start each row
 * with a yellow marker dot.
 */
#include "centre/ScoreCells.h"

#include <QPainter>

#include "centre/CentreWidgets.h"
#include "platform/ui/Label.h"

namespace {
const QColor kRaise(240, 110, 20);

void separator(QWidget* cell) {
    QPainter p(cell);
    // The separator fills the last pixel row from x 15 to the right edge in light grey.
    p.fillRect(QRect(15, cell->height() - 1, cell->width() - 15, 1), QColor(229, 229, 229));
}

// A small yellow marker before a rule.
platform::ui::Label* marker(QWidget* cell) {
    auto* dot = new platform::ui::Label(cell);
    dot->setBackgroundColor(centre::yellow());
    dot->setCornerRadius(4);
    // 8 x 8 with a corner radius of 4 gives a circle, and y 39 puts its centre at 43, about the
    // middle of the 87-high rule rows.
    dot->setGeometry(15, 39, 8, 8);
    return dot;
}
}  // namespace

ScoreHistoryCell::ScoreHistoryCell(const Names& names, QWidget* parent)
    : platform::ui::TableViewCell(names.reuse, parent) {
    setObjectName(names.cell);
    remarkLabel = centre::makeLabel(this, names.remark, QString(), 16, centre::darkText());
    remarkLabel->setGeometry(15, 16, 250, 26);
    createAtLabel = centre::makeLabel(this, names.createAt, QString(), 13, centre::greyText());
    createAtLabel->setGeometry(15, 50, 250, 20);
    pointsLabel =
        centre::makeLabel(this, names.points, QString(), 20, centre::darkText(), Qt::AlignRight);
    // The points label fills the whole cell height and is right-aligned between x 265 and 360.
    pointsLabel->setGeometry(265, 0, 95, kHeight);
}

void ScoreHistoryCell::setRecord(const QString& remark, int points, const QString& createAt) {
    remarkLabel->setText(remark);
    pointsLabel->setText(QString::asprintf("%d", points));
    // Positive points show in orange and zero or negative ones in dark text; for example, 5 shows
    // "5" in orange and -2 shows "-2" in dark text.
    pointsLabel->setTextColor(points > 0 ? kRaise : centre::darkText());
    createAtLabel->setText(createAt);
}

void ScoreHistoryCell::paintEvent(QPaintEvent* event) {
    platform::ui::TableViewCell::paintEvent(event);
    separator(this);
}

CreditRewardAndPunishCell::CreditRewardAndPunishCell(QWidget* parent)
    : platform::ui::TableViewCell(kReuseIdentifier, parent) {
    setObjectName(QStringLiteral("CreditRewardAndPunishCell"));
    marker(this);
    creditRewardAndPunishLabel = centre::makeLabel(
        this, QStringLiteral("creditRewardAndPunishLabel"), QString(), 16, centre::darkText());
    // The rule text starts at x 32, clear of the marker that ends at 23.
    creditRewardAndPunishLabel->setGeometry(32, 0, 200, 87);
    creditRewardPunishCountLabel =
        centre::makeLabel(this, QStringLiteral("creditRewardPunishCountLabel"),
                          QString::fromUtf8("每次扣2分"), 15, centre::greyText(), Qt::AlignRight);
    creditRewardPunishCountLabel->setGeometry(230, 0, 130, 87);
}

void CreditRewardAndPunishCell::paintEvent(QPaintEvent* event) {
    platform::ui::TableViewCell::paintEvent(event);
    separator(this);
}

RewardAndPunishCell::RewardAndPunishCell(QWidget* parent)
    : platform::ui::TableViewCell(kReuseIdentifier, parent) {
    setObjectName(QStringLiteral("RewardAndPunishCell"));
    marker(this);
    rewardAndPunishContentLabel = centre::makeLabel(
        this, QStringLiteral("rewardAndPunishContentLabel"), QString(), 16, centre::darkText());
    rewardAndPunishContentLabel->setGeometry(32, 0, 328, 87);
}

void RewardAndPunishCell::paintEvent(QPaintEvent* event) {
    platform::ui::TableViewCell::paintEvent(event);
    separator(this);
}
