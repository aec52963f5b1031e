#pragma once
// The finished card: the delivered order, with a button that shares the service with
// friends. Its contact boxes call nobody (the page tells the courier the order is done).

#include "tasks/NowWorkCardCell.h"

namespace platform::ui {
class Button;
}

class NowWorkFinishCell : public NowWorkCardCell {
    Q_OBJECT
  public:
    NowWorkFinishCell();

    platform::ui::Label* NowWorkFinishReceivingPhoneLabel;
    platform::ui::Label* NowWorkFinishOrderSku;
    platform::ui::Label* NowWorkFinishplaceOrderTimeLabel;
    platform::ui::Label* NowWorkFinishtakeGoodsPlaceLabel;
    platform::ui::Label* NowWorkFinishOrderEndLabel;
    platform::ui::Label* NowWorkFinishDistanceLabel;
    platform::ui::Label* NowWorkFinishPriceLabel;
    platform::ui::Label* NowWorkFinishErrandPriceLabel;
    platform::ui::Label* NowWorkFinishOrderDeatlPaoPriceLabel;
    Mylabel* NowWorkFinishRemarkLabel;
    platform::ui::Label* finishTakeGoodsDistanceLabel;
    platform::ui::Label* finishArriveDistanceLabel;
    platform::ui::View* NowWorkFinishSenderView;
    platform::ui::View* NowWorkFinishReceiverView;
    platform::ui::View* NowWorkFinishChangeView;
    platform::ui::View* NowWorkFinishTitleView;
    platform::ui::Button* NowWorkFinishShareButton;

    // A touch up inside the share button (one handler, set by the page).
    std::function<void()> onShare;

  protected:
    void layoutBody(int width) override;

  private:
    void awakeFromNib();
};
