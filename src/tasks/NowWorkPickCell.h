#pragma once
// The before-arrival card: the order while the courier rides to the pick-up point, with
// the pick-up address again at its foot ("取货地址: ...").

#include "tasks/NowWorkCardCell.h"

class NowWorkPickCell : public NowWorkCardCell {
    Q_OBJECT
  public:
    NowWorkPickCell();

    platform::ui::Label* NowWorkFinishArriveTakeGoodsPhone;
    platform::ui::Label* NowWorkFinishArriveSku;
    platform::ui::Label* NowWorkFinishArrivePayAtTime;
    platform::ui::Label* NowWorkFinishArriveGetGoodsAddress;
    platform::ui::Label* NowWorkFinishArriveTakeGoodsAddress;
    platform::ui::Label* NowWorkFinishArriveDistancelabel;
    platform::ui::Label* NowWorkFinishArrivePriceLabel;
    platform::ui::Label* NowWorkFinishArriveRunPricelabel;
    platform::ui::Label* NowWorkFinishRunTitleLabel;
    Mylabel* NowWorkFinishArriveRemarkLabel;
    platform::ui::Label* pickTakeGoodsDistanceLabel;
    platform::ui::Label* pickArriveDistanceLabel;
    platform::ui::View* nowWorkPickAddresserPhoneView;
    platform::ui::View* nowWorkPickReceiverView;
    platform::ui::View* NowWorkArriveChangeView;
    platform::ui::View* NowWorkAriveTitleView;
    // The second pick-up line with its caption.
    platform::ui::Label* NowWorkFinishArriveGetGoodsLabel;

  protected:
    void layoutBody(int width) override;

  private:
    void awakeFromNib();
};
