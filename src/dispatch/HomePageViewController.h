#pragma once
// The courier's home screen, the hub of the app: the courier's state and today's figures,
// the duty circle, the order-list button with its badge, the banners for verification,
// unfinished tasks and referrals, and the card of a pushed offer.
//
// A home screen is pushed after each SMS sign-in and by the task screens (pushNew); the
// screens beneath it go, all but the stack's root, so at most two are alive: the root one
// and the newest. Each registers its own observers, signs in again with the saved session
// every time it comes into view and keeps its own profile display. The process runs one
// chain of position reports: the one a home screen started last. Only the newest home
// screen, the one highest in the navigation stack (even while a task or a list covers it),
// acts on pushes: it shows and announces offers, acts on status messages and on a passed
// review, and says the open offer again on the return to the foreground; the older one
// holds no offer. Two flags limit the automatic opening of the unfinished-order list: once per
// sign-in (CourierSession: it ends with the courier's session), and once per appearance
// after a return to the foreground (process-wide); a flag counts the list as opened only
// once it was. Handing the push id to the service is the session's (PushBinding), not a
// screen's.
// What the courier waits for opens over whatever is on top, even while this screen lies
// beneath it (the door's addition, askAdd): the task screen of a grab won, the SMS sign-in
// screen of a dead session (one on the stack at most, whichever home screen found it dead),
// the unfinished-order list (never over the same list on top). Everything else this screen
// opens, it opens only from the top.
//
// Widget names: the fields of HomeViews; bar buttons leftBarButtonItem, rightBarButtonItem;
// the warning view's warningView / warningText.

#include <QColor>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <memory>

#include "core/RequestScreen.h"
#include "dispatch/home/HomeViews.h"
#include "dispatch/offers/HomeSurface.h"
#include "dispatch/home/PositionReporter.h"
#include "platform/speech/SpeechSynthesizer.h"

class NoticeTableViewController;
namespace offers {
class DutyGrab;
class OfferCard;
class OfferPresenter;
class PushIntake;
}  // namespace offers
class QJsonValue;
struct GetPostmanDetailsModel;
struct RegisterModel;
struct RegisterInModel;
struct RegisterOutModel;
struct returnPostman;

namespace platform {
struct Notification;
}

class HomePageViewController : public RequestScreen,
                               public HomeViews,
                               public platform::SpeechSynthesizerDelegate {
    Q_OBJECT
  public:
    // The watchdog of the sign-in with the saved session. The screen has one watchdog: while a
    // change of its offers or duty is out (changes::send) the watchdog is the change's, and the
    // sign-in neither starts nor stops it, nor takes the change's overlay away; its own time
    // limit ends it then.
    static constexpr int kWatchdogSeconds = 30;
    static inline const QColor kBarTint = QColor(253, 203, 14);

    explicit HomePageViewController(QObject* parent = nullptr);
    ~HomePageViewController() override;

    // Pushes a fresh home screen, animated, onto the stack of `from` (the screen, or a page
    // of it, whose tap or work asks for it) wherever a screen returns the courier to taking
    // orders. A home screen has no way back, so the screens beneath it go, all but the stack's
    // root (the application delegate's home screen, when it keeps one, is that root): they are
    // destroyed once the new screen is in view, with their observers, timers, requests and
    // pictures. It goes through `from`'s door (ViewController::askPushReleasingBelow): a screen
    // that is not on top, such as one held beneath newer screens, or one no longer in the
    // stack, pushes nothing. Null when nothing was pushed.
    static HomePageViewController* pushNew(platform::ui::ViewController* from);

    // ---- push intake (the work is the PushIntake's)
    // A remote notification's payload, handed over by the application delegate.
    void addNSNotification(const QVariantMap& payload);
    // How many were handed over; the payloads themselves are not kept.
    int receivedNotificationCount() const { return receivedCount_; }
    // The push client's custom message (every live home screen observes it).
    void networkDidReceiveMessage(const platform::Notification& notification);

    // ---- the offer (OfferPresenter): card, announcement, countdown
    void countDownYUYINHome();
    offers::OfferCard* offerCard() const;
    offers::OfferPresenter* offerPresenter() const { return presenter_; }
    offers::PushIntake* pushIntake() const { return intake_; }
    offers::DutyGrab* dutyGrab() const { return duty_; }
    // `mark`: 0 while the open offer is untouched, 1 once grabbed, refused or withdrawn.
    int mark() const;
    // The announcement last composed by any home screen.
    static QString lastOfferAnnouncement();

    // ---- automatic sign-in with the saved session
    void useZiDongDenglu();         // the version test, then the sign-in
    void useingCookieValueLogin();  // rebuilds the cookie and sends "/login"
    void setAllModels();            // builds the sign-in body

    // ---- profile and state display
    void setNetWorkPostmanInformation();  // GET "/profile?id=%@&type=2"

    // ---- position reports
    void setLocation();
    void setLocationModel();
    void countDownYUYIN1();
    PositionReporter* positionReporter() const { return reporter_; }

    // ---- observers
    void notificationSpeechSynthesizer();
    void notificationPostmanPass();
    void stateBJ();
    void goOrderList();
    void newRmindState();
    void networkDidSetup();
    void networkDidClose();
    void networkDidRegister(const platform::Notification& notification);
    void unObserveAllNotifications();

    // ---- buttons and taps
    void MineClick();
    void noticeClick();
    void ListClick();
    void IdcardButton();
    void tapClickNoFinish();
    void tapBJClick();
    void tapBJRecommendClick();
    // The circle and the second button: duty, grab and refuse (the work is the DutyGrab's).
    void changeButton();
    void stopWorkClick();

    // ---- speech
    void loadSpeechSynthesizer();
    void onCompleted(const platform::SpeechError& error) override;
    void onSpeakBegin() override;

    // The session this screen was made in ended (platform::Session: the sign-out, another
    // courier's sign-in): the screen may stay alive below, but ends an open offer, forgets the
    // last announcement and neither shows nor announces any other; a sign-in it sent before
    // changes nothing when it is answered (its reply is dropped).
    void endSession();
    bool sessionEnded() const { return surface_.sessionEnded; }

    // The offer card counts as shown while its alpha is not 0.
    bool isOfferCardShown() const;

    // No other home screen lies above this one in its navigation stack (or it has none).
    bool isNewestHomeScreen() const;

    // Whether the unfinished-order list opened since the last appearance (process-wide) and
    // at this sign-in (the courier's session's).
    static bool orderListOpenedSinceAppear();
    static bool orderListOpenedAtSignIn();
    static void resetProcessStateForTests();

    // The last profile reply; its courier record drives the display and the taps.
    std::shared_ptr<GetPostmanDetailsModel> getModel;
    // The notice page, created on first use and kept for the screen's life.
    QPointer<NoticeTableViewController> noticelist;
    qint64 locationState = 0;  // 1 once this screen has started its position reports
    QString cookie;            // the saved session value the last sign-in read
    std::shared_ptr<RegisterModel> model;
    std::shared_ptr<RegisterInModel> inModel;
    std::shared_ptr<RegisterOutModel> outModel;

  protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

  private:
    platform::RequestManager* netManagerLazy() { return lazyManager(netManager); }
    platform::RequestManager* managerPostmanInformationLazy() {
        return lazyManager(managerPostmanInformation);
    }

    void signInReplied(const QJsonValue& reply, const QString& sentCookie);
    void signInFailed(const platform::NetError& error);
    void profileReplied(const QJsonValue& reply);
    HomePageViewController* newestHomeScreen() const;
    void takeOverPushes();
    // Through the screen's door: whether the screen was pushed (only from the top).
    bool openUnfinishedOrders(qint64 courierType);
    bool push(platform::ui::ViewController* controller);
    // What the courier waits for, added over whatever is on top (the door's askAdd): whether
    // it was added. The unfinished-order list is not added over the same list on top; the
    // sign-in screen not while one is on the stack.
    bool addUnfinishedOrders(qint64 courierType);
    bool addSignIn();
    qint64 courierType() const;

    // Request managers, each created on first use.
    platform::RequestManager* netManager = nullptr;    // "/login"
    platform::RequestManager* manager = nullptr;       // refusals (the reports have their own)
    platform::RequestManager* manager2 = nullptr;      // duty changes
    platform::RequestManager* managerCatch = nullptr;  // grabs
    platform::RequestManager* managerPostmanInformation = nullptr;  // "/profile"

    QPointer<PositionReporter> reporter_;  // outlives the screen while its chain runs
    void wireOffers();
    offers::HomeSurface surface_;
    offers::OfferPresenter* presenter_ = nullptr;
    offers::PushIntake* intake_ = nullptr;
    offers::DutyGrab* duty_ = nullptr;
    int receivedCount_ = 0;
    quint64 dutyChanges_ = 0;  // changes of duty the server took while this screen lived
};
