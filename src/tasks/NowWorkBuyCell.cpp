/*
 * Builds the at-pick-up card on the shared card base. It hands the base its widget names and the
 * heading "已到达取货地点", then points this class's public members at the widgets the base already made.
 * Inside the body (changeView) it adds the instruction, the advance and a bordered block holding
 * three square photo slots and a caption. A tap on a slot calls onPhotoSlot with 1, 2 or 3, if a
 * handler is set. layoutBody places these widgets at the top of the body and lets layoutCommon
 * place the shared rows below them.
 */
#include "tasks/NowWorkBuyCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mylabel.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/View.h"

namespace {
// Aggregate-initialized, so each string goes to the Names field in the same position; reordering
// the list gives the wrong widget the wrong name.
const NowWorkCardCell::Names kNames{"NowWorkBuyReceivingPhoneLabel",
                                    "NowWorkBuyOrderSku",
                                    "NowWorkBuyplaceOrderTimeLabel",
                                    "NowWorkBuytakeGoodsPlaceLabel",
                                    "NowWorkBuyOrderEndLabel",
                                    "NowWorkBuyDistanceLabel",
                                    "NowWorkBuyPriceLabel",
                                    "NowWorkBuyErrandPriceLabel",
                                    "NowWorkOrderDeatlPaoPriceLabel",
                                    "NowWorkBuyRemarkLabel",
                                    "claimGoodsDistanceLabel",
                                    "arriveDistanceLabel",
                                    "contactAddresserView",
                                    "contactRecipientsView",
                                    "NowWorkChangeView",
                                    "NowWorkBuyTitleView"};
// Each slot's width and height; it also sets the photo block's height (60 + 16) and the step
// between slots (60 + 10).
constexpr int kSlotSide = 60;
}  // namespace

// The base constructor runs first, so every pointer taken from it is already set;
// arriveDistanceLabel shadows the base's member of the same name, hence the qualified source.
NowWorkBuyCell::NowWorkBuyCell()
    : NowWorkCardCell(Kind::Buy, kNames, QStringLiteral("已到达取货地点")),
      NowWorkBuyReceivingPhoneLabel(receiverPhoneLabel),
      NowWorkBuyOrderSku(skuLabel),
      NowWorkBuyplaceOrderTimeLabel(orderTimeLabel),
      NowWorkBuytakeGoodsPlaceLabel(pickUpAddressLabel),
      NowWorkBuyOrderEndLabel(destinationLabel),
      NowWorkBuyDistanceLabel(orderDistanceLabel),
      NowWorkBuyPriceLabel(priceLabel),
      NowWorkBuyErrandPriceLabel(errandPriceLabel),
      NowWorkOrderDeatlPaoPriceLabel(errandPriceCaption),
      NowWorkBuyRemarkLabel(remarkLabel),
      claimGoodsDistanceLabel(takeGoodsDistanceLabel),
      arriveDistanceLabel(NowWorkCardCell::arriveDistanceLabel),
      contactAddresserView(senderView),
      contactRecipientsView(receiverView),
      NowWorkChangeView(changeView),
      NowWorkBuyTitleView(titleView),
      NowWorkOrderBuyShuomingLabel(makeLabel(changeView, "NowWorkOrderBuyShuomingLabel", 13)),
      NowWorkBuyDianFuLabel(
          makeLabel(changeView, "NowWorkBuyDianFuLabel", 14, QColor(230, 80, 40))),
      informationView(new platform::ui::View(changeView)),
      slotsCaption_(makeCaption(informationView, QStringLiteral("商品照片\n最多3张"))) {
    NowWorkBuyDianFuLabel->setFontSize(14, true);
    informationView->setObjectName(QStringLiteral("informationView"));
    informationView->setBackgroundColor(QColor(250, 250, 251));
    // Addresses of the member pointers, so the loop can fill each one by index; names is parallel
    // to it.
    platform::ui::ImageView** slotList[] = {&firstImageView, &secondImageView, &thirdImageView};
    const char* names[] = {"firstImageView", "secondImageView", "thirdImageView"};
    for (int i = 0; i < 3; ++i) {
        auto* slot = new platform::ui::ImageView(informationView);
        slot->setObjectName(QLatin1String(names[i]));
        slot->resize(kSlotSide, kSlotSide);
        slot->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFill);
        slot->setCornerRadius(4);
        // i is captured by value, so each slot reports its own number, 1-based (i + 1); the
        // handler is looked up at tap time, so it can be set after construction.
        platform::ui::TapGesture::attach(slot, [this, i] {
            if (onPhotoSlot) onPhotoSlot(i + 1);
        });
        *slotList[i] = slot;
    }
    // The advance shows for a buy order only.
    platform::ui::setAlpha(NowWorkBuyDianFuLabel, 0);
    // Slots 2 and 3 are revealed by the picks.
    platform::ui::setAlpha(secondImageView, 0);
    platform::ui::setAlpha(thirdImageView, 0);
    // Styling comes before the first layout; width() is still the base's starting 375 here, and
    // resizeEvent lays the card out again once a table gives it another width.
    awakeFromNib();
    layoutBody(width());
}

// Borders the two contact boxes and the photo block the same way as the other cards, and lets the
// pick-up address wrap over any number of lines.
void NowWorkBuyCell::awakeFromNib() {
    styleBox(contactAddresserView);
    styleBox(contactRecipientsView);
    styleBox(informationView);
    styleRemark();
    NowWorkBuytakeGoodsPlaceLabel->setNumberOfLines(0);
    NowWorkBuytakeGoodsPlaceLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// For w = 375: the instruction spans 15..280, the advance 280..360, and the block is 345 × 76 at y
// 68. The slots sit at x 8, 78 and 148, which leaves x at 218, so the caption runs from 222 with a
// width of 113. Shared rows then start at 68 + 60 + 16 + 10 = 154, below the block.
void NowWorkBuyCell::layoutBody(int w) {
    // The instruction and the photos first: they are what the courier does here.
    NowWorkOrderBuyShuomingLabel->setGeometry(15, 42, w - 30 - 80, 22);
    NowWorkBuyDianFuLabel->setGeometry(w - 15 - 80, 42, 80, 22);
    NowWorkBuyDianFuLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    informationView->setGeometry(15, 68, w - 30, kSlotSide + 16);
    int x = 8;
    for (auto* slot : {firstImageView, secondImageView, thirdImageView}) {
        slot->move(x, 8);
        x += kSlotSide + 10;
    }
    slotsCaption_->setGeometry(x + 4, 8, w - 30 - x - 14, kSlotSide);
    slotsCaption_->setNumberOfLines(2);
    slotsCaption_->setTextAlignment(Qt::AlignRight | Qt::AlignBottom);
    layoutCommon(68 + kSlotSide + 16 + 10, w);
}
