#pragma once
// A member order of a batch once the bundle is picked up (and of a finished batch): reuse
// identifier "BatchOrderListTakeCellId", 387 points high with the batch screen's row height
// for states 4 and 5. Below the order's texts: the call button for the member's receiver
// and the confirm button ("确认收货", or "未评价" once delivered), both outlined in
// RGB(119, 94, 74) with rounded corners.

#include "platform/ui/TableView.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class BatchOrderListTakeCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static constexpr int kHeight = 387;
    static inline const QString kReuseId = QStringLiteral("BatchOrderListTakeCellId");
    explicit BatchOrderListTakeCell(QWidget* parent = nullptr);

    platform::ui::Label* batchOrderTakeIdLabel;
    platform::ui::Label* batchOrderTakeStateLabel;
    platform::ui::Label* batchOrderTakeStartLabel;
    platform::ui::Label* batchOrderTakeEndLabel;
    platform::ui::Label* batchOrderTakePhoneLabel;
    platform::ui::Label* batchOrderTakeRemarkLabel;
    platform::ui::Label* batchOrderTakeMileageAndShippingLabel;
    platform::ui::Button* batchOrderSureButton;
    platform::ui::Button* contactReceiverPhoneButton;
};
