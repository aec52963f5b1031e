#pragma once
// A row of the current jobs (reuse identifier "BusinessNowWorkCellId"): the state, the
// service's category and item and the time the job was placed, on a white card.

#include "platform/ui/TableView.h"

namespace platform::ui {
class Label;
}

class BusinessNowWorkCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static inline const QString kReuseId = QStringLiteral("BusinessNowWorkCellId");
    explicit BusinessNowWorkCell(QWidget* parent = nullptr);

    platform::ui::Label* businessStateLabel;
    platform::ui::Label* businessPcategoryNameLabel;
    platform::ui::Label* businessCategoryNameLabel;
    platform::ui::Label* businessDownTimeLabel;
};
