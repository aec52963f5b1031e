#pragma once
// The at-pick-up card: the instruction for the goods (with the amount a buy order's courier
// advances) and the three goods-photo slots, above the order. Slots 2 and 3 start hidden
// (alpha 0); picks reveal them. A tap on a slot goes to onPhotoSlot with its number (1, 2,
// 3): one handler per slot, however often the card is filled again.

#include "tasks/NowWorkCardCell.h"

namespace platform::ui {
class ImageView;
}

class NowWorkBuyCell : public NowWorkCardCell {
    Q_OBJECT
  public:
    NowWorkBuyCell();

    platform::ui::Label* NowWorkBuyReceivingPhoneLabel;
    platform::ui::Label* NowWorkBuyOrderSku;
    platform::ui::Label* NowWorkBuyplaceOrderTimeLabel;
    platform::ui::Label* NowWorkBuytakeGoodsPlaceLabel;
    platform::ui::Label* NowWorkBuyOrderEndLabel;
    platform::ui::Label* NowWorkBuyDistanceLabel;
    platform::ui::Label* NowWorkBuyPriceLabel;
    platform::ui::Label* NowWorkBuyErrandPriceLabel;
    platform::ui::Label* NowWorkOrderDeatlPaoPriceLabel;
    Mylabel* NowWorkBuyRemarkLabel;
    platform::ui::Label* claimGoodsDistanceLabel;
    platform::ui::Label* arriveDistanceLabel;
    platform::ui::View* contactAddresserView;
    platform::ui::View* contactRecipientsView;
    platform::ui::View* NowWorkChangeView;
    platform::ui::View* NowWorkBuyTitleView;
    // The instruction, the advance and the bordered block of the three photo slots.
    platform::ui::Label* NowWorkOrderBuyShuomingLabel;
    platform::ui::Label* NowWorkBuyDianFuLabel;
    platform::ui::View* informationView;
    platform::ui::ImageView* firstImageView = nullptr;
    platform::ui::ImageView* secondImageView = nullptr;
    platform::ui::ImageView* thirdImageView = nullptr;

    std::function<void(int slot)> onPhotoSlot;

  protected:
    void layoutBody(int width) override;

  private:
    void awakeFromNib();
    platform::ui::Label* slotsCaption_;
};
