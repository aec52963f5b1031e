/*
 * Builds the newer referral tab: a reward code card with ReferralCode::Link::User and three reward
 * lines. It is laid out once at construction, on the same grey as the older tab.
 */
#include "centre/ErWeiMaViewNew.h"

#include "centre/ReferralCode.h"

ErWeiMaViewNew::ErWeiMaViewNew(const QRect& frame, QWidget* parent) : platform::ui::View(parent) {
    setObjectName(QStringLiteral("erWeiMa"));
    setGeometry(frame);
    setErWeiMaWithImage();
    setBackgroundColor(QColor(229, 229, 229));
}

void ErWeiMaViewNew::setErWeiMaWithImage() {
    iconView = ReferralCode::addRewardCode(
        this, ReferralCode::Link::User,
        {QString::fromUtf8("推荐新用户注册奖励1元"), QString::fromUtf8("推荐用户下单奖励5元"),
         QString::fromUtf8("推荐用户下满10单奖励50元")});
}
