/*
 * Declares the delivering card: sixteen public fields that alias the base class's role widgets
 * under this card's own names, the layout override, and a private hint label.
 */
#pragma once
// The delivering card: the goods are taken; the courier rides to the receiver, who gives
// the code that confirms the delivery.

#include "tasks/NowWorkCardCell.h"

class NowWorkDistributionCell : public NowWorkCardCell {
    Q_OBJECT
  public:
    NowWorkDistributionCell();

    // Each field holds the same pointer as the base role it is initialised from, in the same order
    // as the Names entries.
    platform::ui::Label* NowWorkDistributionReceivingPhoneLabel;
    platform::ui::Label* NowWorkDistributionOrderSku;
    platform::ui::Label* NowWorkDistributionplaceOrderTimeLabel;
    platform::ui::Label* NowWorkDistributiontakeGoodsPlaceLabel;
    platform::ui::Label* NowWorkDistributionOrderEndLabel;
    platform::ui::Label* NowWorkDistributionDistanceLabel;
    platform::ui::Label* NowWorkDistributionPriceLabel;
    platform::ui::Label* NowWorkDistributionErrandPriceLabel;
    platform::ui::Label* NowWorkDistributionOrderDeatlPaoPriceLabel;
    Mylabel* NowWorkDistributionRemarkLabel;
    platform::ui::Label* distributionTakeGoodsDistanceLabel;
    platform::ui::Label* distributionArriveDistanceLabel;
    platform::ui::View* NowWorkDistributionSenderView;
    platform::ui::View* NowWorkDistributionReceiverView;
    platform::ui::View* NowWorkDistributionChangeView;
    platform::ui::View* NowWorkDisTitleView;

  protected:
    void layoutBody(int width) override;

  private:
    void awakeFromNib();
    // Child of the body, created in the constructor; its frame comes only from layoutBody.
    platform::ui::Label* hint_;
};
