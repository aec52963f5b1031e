#pragma once
// A row of the bills: the description, the time and the signed amount of one bill.
// Widget names: typeAccountLabel, TimeAccountLabel, moneyAccountLabel.

#include "platform/ui/TableView.h"

struct AccountBillModel;

namespace platform::ui {
class Label;
}

class AccountListCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static inline const QString kReuseIdentifier = QStringLiteral("AccountListCellId");
    static constexpr int kHeight = 82;

    explicit AccountListCell(QWidget* parent = nullptr);

    void setBill(const AccountBillModel& bill);

    // The amount with one sign, two decimals: the sign of the bill's type (minus for the
    // outgoing types) times the sign of the amount, so a refund booked as a negative
    // withdrawal reads "+", never "--" or "+-".
    static QString moneyText(const AccountBillModel& bill);

    platform::ui::Label* typeAccountLabel = nullptr;
    platform::ui::Label* TimeAccountLabel = nullptr;
    platform::ui::Label* moneyAccountLabel = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
