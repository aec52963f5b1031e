/*
 * Builds the before-arrival card: the base class's common block under this card's widget names,
 * plus a two-line grey label under it for the pick-up line. The constructor creates that label on
 * the body, styles the contact boxes and remark, then lays the body out once at the current width.
 */
#include "tasks/NowWorkPickCell.h"

#include "platform/ui/Label.h"
#include "platform/ui/Mylabel.h"
#include "platform/ui/View.h"

namespace {
// In Names' field order: the first entry names the receiver-phone role, the thirteenth the sender
// box, the last the title bar.
const NowWorkCardCell::Names kNames{"NowWorkFinishArriveTakeGoodsPhone",
                                    "NowWorkFinishArriveSku",
                                    "NowWorkFinishArrivePayAtTime",
                                    "NowWorkFinishArriveGetGoodsAddress",
                                    "NowWorkFinishArriveTakeGoodsAddress",
                                    "NowWorkFinishArriveDistancelabel",
                                    "NowWorkFinishArrivePriceLabel",
                                    "NowWorkFinishArriveRunPricelabel",
                                    "NowWorkFinishRunTitleLabel",
                                    "NowWorkFinishArriveRemarkLabel",
                                    "pickTakeGoodsDistanceLabel",
                                    "pickArriveDistanceLabel",
                                    "nowWorkPickAddresserPhoneView",
                                    "nowWorkPickReceiverView",
                                    "NowWorkArriveChangeView",
                                    "NowWorkAriveTitleView"};
}  // namespace

// The extra label is made with the body as its parent, so it moves with the body when the map
// folds.
NowWorkPickCell::NowWorkPickCell()
    : NowWorkCardCell(Kind::Pick, kNames, QStringLiteral("前往取货地点")),
      NowWorkFinishArriveTakeGoodsPhone(receiverPhoneLabel),
      NowWorkFinishArriveSku(skuLabel),
      NowWorkFinishArrivePayAtTime(orderTimeLabel),
      NowWorkFinishArriveGetGoodsAddress(pickUpAddressLabel),
      NowWorkFinishArriveTakeGoodsAddress(destinationLabel),
      NowWorkFinishArriveDistancelabel(orderDistanceLabel),
      NowWorkFinishArrivePriceLabel(priceLabel),
      NowWorkFinishArriveRunPricelabel(errandPriceLabel),
      NowWorkFinishRunTitleLabel(errandPriceCaption),
      NowWorkFinishArriveRemarkLabel(remarkLabel),
      pickTakeGoodsDistanceLabel(takeGoodsDistanceLabel),
      pickArriveDistanceLabel(arriveDistanceLabel),
      nowWorkPickAddresserPhoneView(senderView),
      nowWorkPickReceiverView(receiverView),
      NowWorkArriveChangeView(changeView),
      NowWorkAriveTitleView(titleView),
      NowWorkFinishArriveGetGoodsLabel(
          makeLabel(changeView, "NowWorkFinishArriveGetGoodsLabel", 13, QColor(90, 94, 100))) {
    // Two lines so a long address can wrap; layoutBody gives it 40 points of height to hold them.
    NowWorkFinishArriveGetGoodsLabel->setNumberOfLines(2);
    awakeFromNib();
    layoutBody(width());
}

void NowWorkPickCell::awakeFromNib() {
    styleBox(nowWorkPickAddresserPhoneView);
    styleBox(nowWorkPickReceiverView);
    styleRemark();
}

void NowWorkPickCell::layoutBody(int w) {
    const int y = layoutCommon(42, w);
    // 15-point margins under the common block: 290 wide on a 320-point body.
    NowWorkFinishArriveGetGoodsLabel->setGeometry(15, y, w - 30, 40);
}
