#pragma once
// The single tall card of the order detail table: reuse identifier "OrderDetailCellId",
// 684 points high. Order number and time placed, the step the order is in with its two
// progress marks, the sender's block (pick-up address) and the receiver's block
// (destination), distance, goods price and errand fee with its caption, and the remark.
// Both party blocks have a 2-point RGB(232, 234, 235) border with rounded corners.

#include "platform/ui/TableView.h"

namespace platform::ui {
class Label;
class View;
}  // namespace platform::ui
namespace tasks {
class OrderPictureView;
}

class OrderDetailCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static constexpr int kHeight = 684;
    static inline const QString kReuseId = QStringLiteral("OrderDetailCellId");
    explicit OrderDetailCell(QWidget* parent = nullptr);

    platform::ui::Label* OrderNoLabel;
    platform::ui::Label* placeOrderTimeLabel;
    platform::ui::Label* takeGoodsPlaceLabel;
    platform::ui::Label* OrderEndLabel;
    platform::ui::Label* distanceLabel;
    platform::ui::Label* priceLabel;
    platform::ui::Label* errandPriceLabel;
    platform::ui::Label* orderDeatlPaoPrice;
    platform::ui::Label* remarkLabel;
    platform::ui::Label* buyAndSendLabel;
    tasks::OrderPictureView* distributionImageView;
    tasks::OrderPictureView* finishImageView;
    platform::ui::View* OrderDetailAddresserView;
    platform::ui::View* OrderDetailSenderView;

    // Whether the screen has put its tap recognisers on the two party blocks.
    bool tapsAttached = false;
};
