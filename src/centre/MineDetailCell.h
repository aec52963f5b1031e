#pragma once
// The header of the mine page, 390 points high: the courier's head photo, name, role and
// phone over a yellow band (the area that opens the profile page), the money area (balance,
// or the monthly statistics of a full-time courier), the order button, and four figures:
// unfinished orders, rate, credit and points. The page fills the texts and gives the tap
// areas their actions; the cell itself only lays them out.
//
// Widget names are those of the fields below; the back button of the header is never shown.

#include "platform/ui/TableView.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace platform::ui

class MineDetailCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static inline const char* kIdentifier = "MinecellId";
    static constexpr int kHeight = 390;

    explicit MineDetailCell(QWidget* parent = nullptr);

    platform::ui::Label* postmanLabel = nullptr;  // role
    platform::ui::Label* postmanNameLabel = nullptr;
    platform::ui::Label* postmanPhoneLabel = nullptr;
    platform::ui::ImageView* userIconImageView = nullptr;
    platform::ui::Label* mineMyMoneyLabel = nullptr;  // caption of the money area
    platform::ui::Label* mineBalanceLabel = nullptr;
    platform::ui::Label* orderCountLabel = nullptr;
    platform::ui::Label* feedbackRateLabel = nullptr;
    platform::ui::Label* creditLabel = nullptr;
    platform::ui::Label* minePointsLabel = nullptr;
    platform::ui::View* balanceView = nullptr;
    platform::ui::View* creditValuesView = nullptr;
    platform::ui::View* integralView = nullptr;
    platform::ui::View* feedbackRateView = nullptr;
    platform::ui::View* mineLoginView = nullptr;
    platform::ui::Button* allOrderList = nullptr;
    platform::ui::Button* mineBackButton = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
