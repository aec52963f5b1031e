#pragma once
// A member order of a batch before the bundle is picked up: reuse identifier
// "BatchOrderListCellId", 338 points high. The batch screen fills every label; the status
// label is written only for a member in state 3 and otherwise keeps what it showed.

#include "platform/ui/TableView.h"

namespace platform::ui {
class Label;
}

class BatchOrderListCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static constexpr int kHeight = 338;
    static inline const QString kReuseId = QStringLiteral("BatchOrderListCellId");
    explicit BatchOrderListCell(QWidget* parent = nullptr);

    platform::ui::Label* batchSkuLabel;
    platform::ui::Label* batchTypeLabel;
    platform::ui::Label* batchOrderStartLabel;
    platform::ui::Label* batchOrderEndLabel;
    platform::ui::Label* batchPhoneLabel;
    platform::ui::Label* batchRemarkLabel;
    platform::ui::Label* batchCntAndMileageLabel;
};
