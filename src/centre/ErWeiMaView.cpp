/*
 * Lays out the referral QR tab once, at construction, placing the code card, the caption and the
 * rules web page relative to the view's centre. The geometry is set before setErWeiMaWithImage
 * runs because the layout reads width and height.
 */
#include "centre/ErWeiMaView.h"

#include "centre/CentreWidgets.h"
#include "centre/ReferralCode.h"
#include "platform/ui/Label.h"
#include "platform/web/WebView.h"

ErWeiMaView::ErWeiMaView(const QRect& frame, QWidget* parent) : platform::ui::View(parent) {
    setObjectName(QStringLiteral("erWeiMa"));
    setGeometry(frame);
    setErWeiMaWithImage();
    setBackgroundColor(QColor(229, 229, 229));
}

void ErWeiMaView::setErWeiMaWithImage() {
    const int w = width(), h = height();
    // The card is placed around the centre. For a 375 x 667 frame its origin is (187 - 76, 333 -
    // 190) = (111, 143).
    iconView = ReferralCode::addCard(this, QPoint(w / 2 - 76, h / 2 - 190), ReferralCode::Link::Api,
                                     QStringLiteral("logo_program-app_@3x_180"), false);

    auto* caption =
        centre::makeLabel(this, QStringLiteral("erWeiMaCaption"),
                          QString::fromUtf8("我的推荐二维码"), 17, Qt::black, Qt::AlignHCenter);
    caption->setNumberOfLines(0);
    // The 120-point caption is centred horizontally: (375 - 120) / 2 = 127.
    caption->setGeometry((w - 120) / 2, h / 2 - 15, 120, 25);

    webView = new platform::web::WebView(this);
    webView->setObjectName(QStringLiteral("webView"));
    // The web view starts 62 points below the caption's top and leaves 20 points on each side.
    webView->setGeometry(20, h / 2 + 47, w - 40, 143);
    webView->load(QUrl(ReferralCode::rulesLink()));
}
