/*
 * Builds the finished card: the base class's common block plus a share button under it, whose
 * clicks go to onShare. The constructor names, styles and connects the button. It then styles the
 * contact boxes and remark and lays the body out at the current width.
 */
#include "tasks/NowWorkFinishCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mylabel.h"
#include "platform/ui/View.h"

namespace {
// Entries follow the field order of Names; each one is the object name given to the role widget in
// that slot.
const NowWorkCardCell::Names kNames{"NowWorkFinishReceivingPhoneLabel",
                                    "NowWorkFinishOrderSku",
                                    "NowWorkFinishplaceOrderTimeLabel",
                                    "NowWorkFinishtakeGoodsPlaceLabel",
                                    "NowWorkFinishOrderEndLabel",
                                    "NowWorkFinishDistanceLabel",
                                    "NowWorkFinishPriceLabel",
                                    "NowWorkFinishErrandPriceLabel",
                                    "NowWorkFinishOrderDeatlPaoPriceLabel",
                                    "NowWorkFinishRemarkLabel",
                                    "finishTakeGoodsDistanceLabel",
                                    "finishArriveDistanceLabel",
                                    "NowWorkFinishSenderView",
                                    "NowWorkFinishReceiverView",
                                    "NowWorkFinishChangeView",
                                    "NowWorkFinishTitleView"};
}  // namespace

// The aliases copy the role pointers once the base constructor has run. The button is a child of
// the body, so it moves with the body when the map folds.
NowWorkFinishCell::NowWorkFinishCell()
    : NowWorkCardCell(Kind::Finish, kNames, QStringLiteral("订单已完成")),
      NowWorkFinishReceivingPhoneLabel(receiverPhoneLabel),
      NowWorkFinishOrderSku(skuLabel),
      NowWorkFinishplaceOrderTimeLabel(orderTimeLabel),
      NowWorkFinishtakeGoodsPlaceLabel(pickUpAddressLabel),
      NowWorkFinishOrderEndLabel(destinationLabel),
      NowWorkFinishDistanceLabel(orderDistanceLabel),
      NowWorkFinishPriceLabel(priceLabel),
      NowWorkFinishErrandPriceLabel(errandPriceLabel),
      NowWorkFinishOrderDeatlPaoPriceLabel(errandPriceCaption),
      NowWorkFinishRemarkLabel(remarkLabel),
      finishTakeGoodsDistanceLabel(takeGoodsDistanceLabel),
      finishArriveDistanceLabel(arriveDistanceLabel),
      NowWorkFinishSenderView(senderView),
      NowWorkFinishReceiverView(receiverView),
      NowWorkFinishChangeView(changeView),
      NowWorkFinishTitleView(titleView),
      NowWorkFinishShareButton(new platform::ui::Button(QStringLiteral("分享给好友"), changeView)) {
    NowWorkFinishShareButton->setObjectName(QStringLiteral("NowWorkFinishShareButton"));
    NowWorkFinishShareButton->setFontSize(14);
    NowWorkFinishShareButton->setTitleColor(QColor(60, 60, 60));
    // onShare is read at each click, so the page can set or replace it at any time; an empty
    // handler makes the click do nothing.
    connect(NowWorkFinishShareButton, &QAbstractButton::clicked, this, [this] {
        if (onShare) onShare();
    });
    awakeFromNib();
    layoutBody(width());
}

void NowWorkFinishCell::awakeFromNib() {
    styleBox(NowWorkFinishSenderView);
    styleBox(NowWorkFinishReceiverView);
    // A 1-point border with 5-point corners, applied alongside the box and remark styling after
    // the button is made.
    NowWorkFinishShareButton->setBorder(1, QColor(255, 211, 7));
    NowWorkFinishShareButton->setCornerRadius(5);
    styleRemark();
}

void NowWorkFinishCell::layoutBody(int w) {
    // 38 high, directly under the common block, with 15-point margins: 345 wide on a 375-point
    // body.
    const int y = layoutCommon(42, w);
    NowWorkFinishShareButton->setGeometry(15, y, w - 30, 38);
}
