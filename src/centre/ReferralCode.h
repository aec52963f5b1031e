#pragma once
// What the referral views share: the courier's referral id, the links it goes into, and
// the QR card they show (a white 152 x 152 card holding the code at 130 x 130 with a soft
// shadow, and a 30 x 30 picture with rounded corners in the middle of the code).
//
// The referral id is `erweimaPostmanId` (set by the home screen's profile reply); until that
// reply has come it is the signed-in courier's `Id` (set by either sign-in), so that a code or
// a shared link never carries "(null)". Both are the signed-in courier's: the end of a session
// clears them. While neither is known a card shows no code: it waits for the id, and its page
// draws it when it next appears (drawWaitingCodes), rather than show anyone else's. Ids are
// percent-encoded into the links.
//
// Widget names in a card: erWeiMaCard, erWeiMaImageView (the code), erWeiMaIconView (the
// picture in the middle).

#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

namespace platform::ui {
class ImageView;
}

class ReferralCode {
  public:
    // Pixels of the code picture (it is shown scaled to 130 x 130).
    static constexpr double kCodeSize = 250;

    static QString referralId();
    // The head photo address of the courier record of the sign-in; null when there is none
    // (an empty address counts as none).
    static QString headPhotoUrl();

    // The links a card's code may show.
    enum class Link { Api, User, Courier };
    static QString link(Link which);

    // "%@/refer?postmanId=%@" on the API host.
    static QString apiLink();
    // The user and courier referral pages of the web host.
    static QString userLink();
    static QString courierLink();
    // The referral rules page of the web host, which both tabs of the QR referral embed.
    static QString rulesLink();

    // Builds a card in `parent` with its top left at `topLeft`, showing the code of `link`
    // (none while the referral id is not known).
    // The picture in the middle shows the head photo through the image cache; without a
    // head photo it shows `fallbackPicture`; while the photo loads it shows nothing, or the
    // fallback when `fallbackWhileLoading`. Returns the middle picture's view.
    static platform::ui::ImageView* addCard(QWidget* parent, QPoint topLeft, Link link,
                                            const QString& fallbackPicture,
                                            bool fallbackWhileLoading);

    // The content of a referral page's tab (user or courier): the card with the code of
    // `link` (the "logo" picture while there is no head photo), the caption "我的二维码" and
    // the reward lines, grey and centred, 33 points apart. Widget names: those of the card,
    // erWeiMaCaption, rewardLine0...
    static platform::ui::ImageView* addRewardCode(QWidget* view, Link link,
                                                  const QStringList& rewardLines);
    // Draws the codes under `root` that wait for the referral id, once it is known.
    static void drawWaitingCodes(QWidget* root);
};
