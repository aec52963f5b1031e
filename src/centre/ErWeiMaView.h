#pragma once
// The QR tab of the referral page: the courier's referral code (a link on the API host with
// the referral id) with the head photo in its middle, or the service's logo without one,
// the caption "我的推荐二维码" and the referral rules page of the web host below. Built
// once, from the referral id and head photo of that moment, on a grey RGB(229,229,229)
// background.
//
// Widget names: erWeiMa (the view), the card's (ReferralCode.h), erWeiMaCaption, webView.

#include "platform/ui/View.h"

namespace platform::web {
class WebView;
}
namespace platform::ui {
class ImageView;
}

class ErWeiMaView : public platform::ui::View {
    Q_OBJECT
  public:
    explicit ErWeiMaView(const QRect& frame, QWidget* parent = nullptr);

    void setErWeiMaWithImage();

    platform::web::WebView* webView = nullptr;
    platform::ui::ImageView* iconView = nullptr;  // the picture in the middle of the code
};
