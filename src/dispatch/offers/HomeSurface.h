#pragma once
// The parts of a home screen that the offer objects (intake, presenter, duty and grab)
// read and change: its two buttons and their companions, the status label, the card, the
// courier record of its last profile reply, and its ways to show a toast, push a screen
// and reach its request managers. The home screen fills one when its view has loaded;
// the widgets are watched, so a widget the screen has removed is simply skipped.

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <functional>

#include "dispatch/offers/OfferCard.h"

namespace platform {
class RequestManager;
}
namespace platform::ui {
class ViewController;
}
class RequestScreen;

namespace offers {

// Circle button titles.
inline const QString kTitleStart = QStringLiteral("开始接单");    // off duty
inline const QString kTitleListening = QStringLiteral("听单中");  // on duty, no offer
inline const QString kTitleGrab = QStringLiteral("抢单");         // an offer is announced
// Second button titles.
inline const QString kTitleStopWork = QStringLiteral("收工");
inline const QString kTitleRefuse = QStringLiteral("拒绝");

// Status label texts that the buttons test.
inline const QString kStatusNotSubmitted = QStringLiteral("您还未提交身份验证,无法接单");
inline const QString kFailedReviewText = QStringLiteral("您未通过审核,请重新验证");
inline const QString kStatusUnderReview = QStringLiteral("身份信息正在审核");
inline const QString kStatusDismissed = QStringLiteral("您已被解聘");
inline const QString kStatusCancelled = QStringLiteral("您已被注销");

struct HomeSurface {
    QPointer<QAbstractButton> circleButton;
    QPointer<QAbstractButton> stopWorkButton;
    QPointer<QWidget> stopWorkImageView;
    QPointer<QWidget> ListButton;
    QPointer<QWidget> ListImageView;
    QPointer<QLabel> listRemindLabel;
    QPointer<QLabel> verificationInformationLabel;
    QPointer<QWidget> verificationButton;
    QPointer<OfferCard> listSuceessView;

    // The courier signed out on this device while the screen was alive: it takes no offer
    // any more (a new sign-in brings a new home screen).
    bool sessionEnded = false;

    // Whether this screen is the one home screen that acts on pushes (the newest one alive);
    // unset, it always is. The others leave every push to it.
    std::function<bool()> actsOnPushes;
    bool acting() const { return !actsOnPushes || actsOnPushes(); }

    // `state` and `type` of the courier in the last profile reply (0 when there is none).
    std::function<double()> courierState;
    std::function<qint64()> courierType;
    // The server took a change of duty (on or off): what was asked of it before is stale.
    std::function<void()> dutyChanged;
    std::function<void(const QString& title)> toast;
    // Opens the task screen of a grab won on the home screen's navigation stack, animated,
    // over whatever is on top: the door's addition (askAdd), since the courier waits for it
    // even after opening another screen. Whether it was pushed (not once the home screen has
    // left its stack).
    std::function<bool(platform::ui::ViewController* screen)> pushScreen;
    // The home screen: its changes' overlay, warnings and words (changes::send).
    QPointer<RequestScreen> screen;
    std::function<platform::RequestManager*()> manager;       // refusals
    std::function<platform::RequestManager*()> manager2;      // duty
    std::function<platform::RequestManager*()> managerCatch;  // grabs

    QString circleTitle() const { return circleButton ? circleButton->text() : QString(); }
    void setCircleTitle(const QString& title) const {
        if (circleButton) circleButton->setText(title);
    }
    QString secondTitle() const { return stopWorkButton ? stopWorkButton->text() : QString(); }
    void setSecondTitle(const QString& title) const {
        if (stopWorkButton) stopWorkButton->setText(title);
    }
    QString statusText() const {
        return verificationInformationLabel ? verificationInformationLabel->text() : QString();
    }
    // An offer is open while the circle reads neither "听单中" nor "开始接单".
    bool offerOpen() const {
        const QString title = circleTitle();
        return title != kTitleListening && title != kTitleStart;
    }
    // The second button, its picture, the list button and its picture, together.
    void setStopAndListShown(bool shown) const;
    void setBadgeShown(bool shown) const;
    bool cardShown() const { return listSuceessView && listSuceessView->isCardShown(); }
    void hideCard() const {
        if (listSuceessView) listSuceessView->hideCard();
    }
    void say(const QString& title) const {
        if (toast) toast(title);
    }
};

}  // namespace offers
