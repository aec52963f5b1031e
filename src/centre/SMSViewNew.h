#pragma once
// The courier tab of the user and courier referral page: the code of the courier referral
// page of the web host with the courier's referral id, the head photo in its middle (the
// service's logo while it loads and without one), "我的二维码" and the rewards for
// recommending couriers. Built once, on a grey RGB(229,229,229) background.
//
// Widget names: smsView (the view), and those of ReferralCode::addRewardCode.

#include "platform/ui/View.h"

namespace platform::ui {
class ImageView;
}

class SMSViewNew : public platform::ui::View {
    Q_OBJECT
  public:
    explicit SMSViewNew(const QRect& frame, QWidget* parent = nullptr);

    void setErWeiMaWithImage();

    platform::ui::ImageView* iconView = nullptr;  // the picture in the middle of the code
};
