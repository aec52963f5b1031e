#pragma once
// A row of the finished jobs (reuse identifier "BusinessFinishCellId"): the service's
// category and item, the time the job was placed and the evaluation button (corner
// radius 15), on a white card.

#include "platform/ui/TableView.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class BusinessFinishCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static inline const QString kReuseId = QStringLiteral("BusinessFinishCellId");
    explicit BusinessFinishCell(QWidget* parent = nullptr);

    platform::ui::Button* seeEvaluateButton;
    platform::ui::Label* businessFinishPcategoryNameLabel;
    platform::ui::Label* businessFinishCategoryNameLabel;
    platform::ui::Label* creatTimeLabel;
};
