/*
 * Builds the courier's referral links from the session and the QR cards that show them. referralId
 * takes erweimaPostmanId, then Id, else an empty string, and the link builders put that id into
 * their URLs. addCard stacks a card, the code view and a centre picture, and tags the code view
 * with its Link. A code left blank because the id was empty can then be found and drawn later by
 * drawWaitingCodes. addRewardCode centres one card on a tab and lays out the caption and reward
 * lines beneath it.
 */
#include "centre/ReferralCode.h"

#include <QGraphicsDropShadowEffect>

#include "centre/CentrePictures.h"
#include "centre/CentreWidgets.h"
#include "core/Endpoints.h"
#include "core/Singletonbrko.h"
#include "core/records/returnPostman.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/qr/ErWeiMa.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

QString webLink(const char* pathAndQuery, const QString& value) {
    // The value goes through platform::urlValue before it is appended to the path and query, and
    // web::page then places the result on the web host.
    return web::page(QLatin1String(pathAndQuery) + platform::urlValue(value));
}

// The link a code view shows, kept on it so that a code waiting for the id can be drawn later.
constexpr const char* kLinkProperty = "referralLink";

// Draws the code of `link` in `code` when the referral id is known; true when drawn.
bool drawCode(platform::ui::ImageView* code, ReferralCode::Link link) {
    // With no id the code is cleared rather than drawn with an empty postmanId. The false result
    // lets addCard log the wait and lets drawWaitingCodes try again later.
    if (ReferralCode::referralId().isEmpty()) {
        code->setImage(QPixmap());
        return false;
    }
    // The picture is made at kCodeSize (250) pixels and shown scaled into the 130 x 130 view.
    code->setImage(QPixmap::fromImage(platform::ErWeiMa::createErWeiMaWithUrl(
        ReferralCode::link(link), ReferralCode::kCodeSize)));
    return true;
}

}  // namespace

QString ReferralCode::referralId() {
    const auto& session = Singletonbrko::shareSingletonbrko();
    // The profile reply's id wins; the sign-in Id is only the fallback while it is empty.
    if (!session.erweimaPostmanId.isEmpty()) return session.erweimaPostmanId;
    if (!session.Id.isEmpty()) return session.Id;
    return QStringLiteral("");
}

QString ReferralCode::headPhotoUrl() {
    const auto& postman = Singletonbrko::shareSingletonbrko().postman;
    // A missing postman record and an empty icon both give a null QString, which is what addCard
    // tests with isNull.
    if (!postman || postman->icon.isEmpty()) return QString();
    return postman->icon;
}

QString ReferralCode::link(Link which) {
    switch (which) {
        case Link::Api:
            return apiLink();
        case Link::User:
            return userLink();
        case Link::Courier:
            return courierLink();
    }
    // Reached only for a value outside the three enumerators, which gets a null string.
    return QString();
}

QString ReferralCode::apiLink() { return api::refer(referralId()); }

QString ReferralCode::userLink() {
    return webLink("/views/recommend/recommendWxuser.html?postmanId=", referralId());
}

QString ReferralCode::courierLink() {
    return webLink("/views/recommend/recommendWx.html?postmanId=", referralId());
}

QString ReferralCode::rulesLink() { return web::page(web::kReferralRules); }

platform::ui::ImageView* ReferralCode::addCard(QWidget* parent, QPoint topLeft, Link link,
                                               const QString& fallbackPicture,
                                               bool fallbackWhileLoading) {
    using platform::ui::ImageView;
    auto* card = new ImageView(parent);
    card->setObjectName(QStringLiteral("erWeiMaCard"));
    card->setBackgroundColor(Qt::white);
    // The card is 152 square, and the 130 code at (11, 11) leaves 11 on every side: 11 + 130 + 11
    // = 152.
    card->setGeometry(topLeft.x(), topLeft.y(), 152, 152);

    auto* code = new ImageView(card);
    code->setObjectName(QStringLiteral("erWeiMaImageView"));
    code->setBackgroundColor(Qt::white);
    code->setGeometry(11, 11, 130, 130);
    // The Link is stored as an int on the view so that drawWaitingCodes can tell this is a code
    // view and rebuild which link it shows.
    code->setProperty(kLinkProperty, int(link));
    if (!drawCode(code, link))
        platform::Log::line(QStringLiteral("referral code: waits for the courier's id"));
    auto* shadow = new QGraphicsDropShadowEffect(code);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setOffset(0, 2);
    shadow->setBlurRadius(4);
    code->setGraphicsEffect(shadow);

    auto* icon = new ImageView(code);
    icon->setObjectName(QStringLiteral("erWeiMaIconView"));
    // The 30 x 30 picture at (50, 50) in the 130 code is centred: 50 + 30 + 50 = 130.
    icon->setGeometry(50, 50, 30, 30);
    icon->setCornerRadius(5);
    icon->setBackgroundColor(Qt::cyan);
    const QString photo = headPhotoUrl();
    const QPixmap fallback = centre::picture(fallbackPicture);
    // Without a head photo the fallback is set at once. With a photo the image cache loads it and
    // shows either the fallback or an empty pixmap meanwhile.
    if (photo.isNull())
        icon->setImage(fallback);
    else
        platform::ui::ImageCache::shared().setImage(icon, photo,
                                                    fallbackWhileLoading ? fallback : QPixmap());
    return icon;
}

platform::ui::ImageView* ReferralCode::addRewardCode(QWidget* view, Link link,
                                                     const QStringList& rewardLines) {
    const int w = view->width(), h = view->height();
    // The x of w / 2 - 76 centres the 152-wide card. The y of h / 2 - 176 ends the card 24 above
    // the middle; for example, w 320 and h 480 put its top left at (84, 64), so it spans y 64 to
    // 216.
    auto* icon = addCard(view, QPoint(w / 2 - 76, h / 2 - 176), link, QStringLiteral("logo"), true);
    auto* caption =
        centre::makeLabel(view, QStringLiteral("erWeiMaCaption"), QString::fromUtf8("我的二维码"),
                          17, Qt::black, Qt::AlignHCenter);
    caption->setNumberOfLines(0);
    // The 104-wide caption is centred and starts one point above the middle, at y 239 for h 480.
    caption->setGeometry((w - 104) / 2, h / 2 - 1, 104, 25);
    for (int i = 0; i < rewardLines.size(); ++i) {
        auto* line = centre::makeLabel(view, QStringLiteral("rewardLine%1").arg(i), rewardLines[i],
                                       15, QColor(117, 117, 117), Qt::AlignHCenter);
        line->setNumberOfLines(0);
        // Line i sits at h / 2 + 32 + 33 i with 8-point margins, so with h 480 the two lines of a
        // tab sit at 272 and 305.
        line->setGeometry(8, h / 2 + 32 + 33 * i, w - 16, 25);
    }
    return icon;
}

void ReferralCode::drawWaitingCodes(QWidget* root) {
    if (!root) return;
    for (auto* code :
         root->findChildren<platform::ui::ImageView*>(QStringLiteral("erWeiMaImageView")))
        if (code->image().isNull() && code->property(kLinkProperty).isValid())
            drawCode(code, Link(code->property(kLinkProperty).toInt()));
}
