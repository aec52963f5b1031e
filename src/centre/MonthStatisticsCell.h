#pragma once
// The statistics page's one row: finished orders, mileage, and the three penalised counts
// with their deductions.

#include "platform/ui/TableView.h"

struct MonthStatisticsModel;

namespace platform::ui {
class Label;
}

class MonthStatisticsCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static inline const char* kReuseIdentifier = "MonthStatisticsCellId";
    static constexpr int kHeight = 290;

    explicit MonthStatisticsCell(QWidget* parent = nullptr);

    // The five lines of a reply (all zero before the first one).
    void show(const MonthStatisticsModel& model);

    platform::ui::Label* totalFinishOrderLabel = nullptr;
    platform::ui::Label* totalMileageLabel = nullptr;
    platform::ui::Label* totalCancelOrderLabel = nullptr;
    platform::ui::Label* designateOrderMissedLabel = nullptr;
    platform::ui::Label* cancelOverTimeLabel = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override;
};
