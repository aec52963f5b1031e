/*
 * Shows one account bill as a table row: the remark and time on the left, the signed amount
 * right-aligned, and a grey separator painted along the bottom.
 */
#include "centre/AccountListCell.h"

#include <QPainter>
#include <cmath>

#include "centre/CentreWidgets.h"
#include "core/records/AccountBillModel.h"
#include "platform/ui/Label.h"

namespace {
// Colour for amounts shown with a plus sign.
const QColor kIncome(240, 110, 20);
}

AccountListCell::AccountListCell(QWidget* parent)
    : platform::ui::TableViewCell(kReuseIdentifier, parent) {
    setObjectName(QStringLiteral("AccountListCell"));
    typeAccountLabel = centre::makeLabel(this, QStringLiteral("typeAccountLabel"), QString(), 16,
                                         centre::darkText());
    typeAccountLabel->setGeometry(15, 14, 220, 26);
    TimeAccountLabel = centre::makeLabel(this, QStringLiteral("TimeAccountLabel"), QString(), 13,
                                         centre::greyText());
    TimeAccountLabel->setGeometry(15, 46, 220, 20);
    moneyAccountLabel = centre::makeLabel(this, QStringLiteral("moneyAccountLabel"), QString(), 18,
                                          centre::darkText(), Qt::AlignRight);
    moneyAccountLabel->setGeometry(235, 0, 125, kHeight);
}

QString AccountListCell::moneyText(const AccountBillModel& bill) {
    // The sign is minus when the type and the amount's sign disagree. An outgoing type with 12.5
    // gives "-12.50", an outgoing type with -12.5 gives "+12.50", and an income with -3 gives
    // "-3.00".
    const bool minus = AccountBillModel::isOutgoingType(bill.type) != (bill.amount < 0);
    return QString::asprintf(minus ? "-%.2f" : "+%.2f", std::fabs(bill.amount));
}

void AccountListCell::setBill(const AccountBillModel& bill) {
    typeAccountLabel->setText(bill.remark);
    TimeAccountLabel->setText(bill.createAt);
    const QString money = moneyText(bill);
    moneyAccountLabel->setText(money);
    // The colour follows the sign actually shown, not the bill type.
    moneyAccountLabel->setTextColor(money.startsWith(QLatin1Char('+')) ? kIncome
                                                                       : centre::darkText());
}

void AccountListCell::paintEvent(QPaintEvent* event) {
    platform::ui::TableViewCell::paintEvent(event);
    QPainter p(this);
    // Drawn after the base paint so the 1-point line sits on top, inset 15 on the left like the
    // labels.
    p.fillRect(QRect(15, height() - 1, width() - 15, 1), QColor(229, 229, 229));
}
