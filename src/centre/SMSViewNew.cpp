/*
 * Builds the courier tab once, in its constructor, and keeps the centre picture of its reward code
 * in iconView.
 */
#include "centre/SMSViewNew.h"

#include "centre/ReferralCode.h"

SMSViewNew::SMSViewNew(const QRect& frame, QWidget* parent) : platform::ui::View(parent) {
    setObjectName(QStringLiteral("smsView"));
    setGeometry(frame);
    // The geometry is set first because addRewardCode places everything from the view's width and
    // height.
    setErWeiMaWithImage();
    setBackgroundColor(QColor(229, 229, 229));
}

void SMSViewNew::setErWeiMaWithImage() {
    iconView = ReferralCode::addRewardCode(
        this, ReferralCode::Link::Courier,
        {QString::fromUtf8("推荐跑可注册奖励1元"), QString::fromUtf8("跑客接首单奖励10元")});
}
