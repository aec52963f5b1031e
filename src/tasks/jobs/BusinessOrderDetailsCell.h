#pragma once
// The job card of the job detail (reuse identifier "BusinessOrderDetailsCellId"): what the
// job is, where, the customer's phone, the remark and the price, then the state panel with
// its title, its text, the tappable operation picture and the share and continue buttons.
// Everything the card shows fits in the top 590 points of its row, so a 603-point table
// shows it whole whatever the row height. Built with empty texts, the price label at
// "￥ 0.00", no picture and both buttons at alpha 0.

#include "platform/ui/TableView.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class BusinessOrderDetailsCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static inline const QString kReuseId = QStringLiteral("BusinessOrderDetailsCellId");
    // The part of the row the card uses.
    static constexpr int kContentHeight = 590;

    explicit BusinessOrderDetailsCell(QWidget* parent = nullptr);

    platform::ui::Label* businessInPcategoryNameLabel;
    platform::ui::Label* businessCategoryNameLabel;
    platform::ui::Label* businessAddressLabel;
    platform::ui::Label* businessContactPhoneLabel;
    platform::ui::Label* businessRemarkLabel;
    platform::ui::Label* businessPriceLabel;
    platform::ui::Label* businessChangeStateLabel;
    platform::ui::Label* businessStateContentLabel;
    platform::ui::ImageView* operationImageView;
    platform::ui::Button* shareButton;
    platform::ui::Button* continueButton;
};
