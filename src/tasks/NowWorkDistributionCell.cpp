/*
 * Builds the delivering card. It hands the base class its widget names and heading, gives each
 * role widget a field under this card's own name, and adds one grey hint line under the common
 * block. The constructor styles the contact boxes and remark, then lays the body out once at the
 * card's current width.
 */
#include "tasks/NowWorkDistributionCell.h"

#include "platform/ui/Label.h"
#include "platform/ui/Mylabel.h"
#include "platform/ui/View.h"

namespace {
// Entries follow the order of Names' fields; the base names each role widget by the entry in its
// slot, so moving an entry renames a different widget.
const NowWorkCardCell::Names kNames{"NowWorkDistributionReceivingPhoneLabel",
                                    "NowWorkDistributionOrderSku",
                                    "NowWorkDistributionplaceOrderTimeLabel",
                                    "NowWorkDistributiontakeGoodsPlaceLabel",
                                    "NowWorkDistributionOrderEndLabel",
                                    "NowWorkDistributionDistanceLabel",
                                    "NowWorkDistributionPriceLabel",
                                    "NowWorkDistributionErrandPriceLabel",
                                    "NowWorkDistributionOrderDeatlPaoPriceLabel",
                                    "NowWorkDistributionRemarkLabel",
                                    "distributionTakeGoodsDistanceLabel",
                                    "distributionArriveDistanceLabel",
                                    "NowWorkDistributionSenderView",
                                    "NowWorkDistributionReceiverView",
                                    "NowWorkDistributionChangeView",
                                    "NowWorkDisTitleView"};
}  // namespace

// The base is built first, so each alias below copies the role pointer as the base constructor
// left it and names the same widget.
NowWorkDistributionCell::NowWorkDistributionCell()
    : NowWorkCardCell(Kind::Distribution, kNames, QStringLiteral("配送中")),
      NowWorkDistributionReceivingPhoneLabel(receiverPhoneLabel),
      NowWorkDistributionOrderSku(skuLabel),
      NowWorkDistributionplaceOrderTimeLabel(orderTimeLabel),
      NowWorkDistributiontakeGoodsPlaceLabel(pickUpAddressLabel),
      NowWorkDistributionOrderEndLabel(destinationLabel),
      NowWorkDistributionDistanceLabel(orderDistanceLabel),
      NowWorkDistributionPriceLabel(priceLabel),
      NowWorkDistributionErrandPriceLabel(errandPriceLabel),
      NowWorkDistributionOrderDeatlPaoPriceLabel(errandPriceCaption),
      NowWorkDistributionRemarkLabel(remarkLabel),
      distributionTakeGoodsDistanceLabel(takeGoodsDistanceLabel),
      distributionArriveDistanceLabel(arriveDistanceLabel),
      NowWorkDistributionSenderView(senderView),
      NowWorkDistributionReceiverView(receiverView),
      NowWorkDistributionChangeView(changeView),
      NowWorkDisTitleView(titleView),
      hint_(new platform::ui::Label(QStringLiteral("送达后请向收件人索取验证码, 完成配送"),
                                    changeView)) {
    hint_->setFontSize(13);
    hint_->setTextColor(QColor(90, 94, 100));
    awakeFromNib();
    // Called here, not from the base, because a virtual call made during the base constructor
    // cannot reach this override.
    layoutBody(width());
}

void NowWorkDistributionCell::awakeFromNib() {
    styleBox(NowWorkDistributionSenderView);
    styleBox(NowWorkDistributionReceiverView);
    styleRemark();
}

void NowWorkDistributionCell::layoutBody(int w) {
    // The common block starts at body y 42. The hint sits 15 points in, 22 high, and as wide as
    // the body less 30 (345 on a 375-point body).
    const int y = layoutCommon(42, w);
    hint_->setGeometry(15, y, w - 30, 22);
}
