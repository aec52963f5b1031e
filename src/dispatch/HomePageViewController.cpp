#include "dispatch/HomePageViewController.h"

#include <QJsonObject>
#include <algorithm>

#include "application/SelectesPostsOrServicesViewController.h"
#include "centre/MineTableViewController.h"
#include "centre/NewPrizeGivingRecommendViewController.h"
#include "centre/NoticeTableViewController.h"
#include "core/CourierSession.h"
#include "core/CourierTraces.h"
#include "core/Endpoints.h"
#include "core/LocationHelper.h"
#include "core/OrderDetailHelper.h"
#include "core/PostmanImformationHelper.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "core/records/GetPostmanDetailsModel.h"
#include "core/records/RegisterInModel.h"
#include "core/records/RegisterModel.h"
#include "core/records/RegisterOutModel.h"
#include "core/records/RequestBodies.h"
#include "core/records/ShiYan.h"
#include "core/records/returnPostman.h"
#include "core/records/returnRegisterModel.h"
#include "dispatch/RegisterViewController.h"
#include "dispatch/home/HomeStateDisplay.h"
#include "dispatch/home/PositionReporter.h"
#include "dispatch/home/ShufflingView.h"
#include "dispatch/offers/DutyGrab.h"
#include "dispatch/offers/OfferPresenter.h"
#include "dispatch/offers/PushIntake.h"
#include "dispatch/lists/ListViewController.h"
#include "dispatch/lists/NewHomepageViewController.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/net/Session.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/push/PushClient.h"
#include "platform/settings/AppInfo.h"
#include "platform/store/CookieStore.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/View.h"
#include "tasks/BusinessDetailViewController.h"

using platform::Log;
using platform::NotificationCenter;
using platform::ui::setAlpha;

namespace {

const QString kBundleVersionKey = QStringLiteral("CFBundleVersion");
const QString kPhoneKey = QStringLiteral("phone");

// Shared by every home screen of the process; the list opened at a sign-in is the sign-in's
// (CourierSession).
bool g_orderListOpenedSinceAppear = false;  // cleared on every appearance

}  // namespace

HomePageViewController::HomePageViewController(QObject* parent) : RequestScreen(parent) {
    reporter_ = new PositionReporter;
    connect(&platform::Session::shared(), &platform::Session::ended, this,
            [this] { endSession(); });
}

HomePageViewController::~HomePageViewController() {
    unObserveAllNotifications();
    if (reporter_) reporter_->release();
    auto& speech = platform::SpeechSynthesizer::shared();
    if (speech.delegate() == this) speech.setDelegate(nullptr);
}

HomePageViewController* HomePageViewController::pushNew(platform::ui::ViewController* from) {
    auto* home = new HomePageViewController;
    return from->askPushReleasingBelow(home, true) ? home : nullptr;
}

bool HomePageViewController::orderListOpenedSinceAppear() { return g_orderListOpenedSinceAppear; }
bool HomePageViewController::orderListOpenedAtSignIn() {
    return CourierSession::shared().unfinishedListOpened();
}

void HomePageViewController::resetProcessStateForTests() {
    g_orderListOpenedSinceAppear = false;
    CourierSession::shared().resetForTests();
}

// ---- load and appearance

void HomePageViewController::viewDidLoad() {
    QWidget* root = view();
    static_cast<platform::ui::View*>(root)->setBackgroundColor(QColor(246, 246, 246));
    setTitle(QStringLiteral("跑客"));
    build(root);
    wireOffers();

    // The bar's tint and its two buttons: the personal centre and the notices.
    if (auto* nav = navigationController()) nav->navigationBar()->setBarTintColor(kBarTint);
    navigationItem()->setLeftBarButtonItem(platform::ui::BarButtonItem::withImage(
        QStringLiteral("shouye_wode_btn@2x"), [this] { MineClick(); }));
    navigationItem()->setRightBarButtonItem(platform::ui::BarButtonItem::withImage(
        QStringLiteral("shouye_tixing_btn@2x"), [this] { noticeClick(); }));

    // The carousel and the duty circle.
    const int width = root->width();
    loadShuffling(root);
    configure(width);

    // Speech and location start with the screen.
    loadSpeechSynthesizer();
    LocationHelper::manager().usingTheLocation();

    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("notificationSpeechSynthesizer"),
                       [this](const platform::Notification&) { notificationSpeechSynthesizer(); });
    locationState = 0;
    center.addObserver(this, QStringLiteral("pass"), [this](const platform::Notification&) {
        // The review passed: the newest home screen shows it and signs in again; older ones
        // show it when they come back into view.
        if (isNewestHomeScreen()) notificationPostmanPass();
    });
    center.addObserver(this, QStringLiteral("stateBJ"),
                       [this](const platform::Notification&) { stateBJ(); });
    center.addObserver(this, QStringLiteral("goOrderList"),
                       [this](const platform::Notification&) { goOrderList(); });

    // The unfinished-orders picture, the review notice and the referral picture open their pages.
    platform::ui::TapGesture::attach(NoFinishImageView, [this] { tapClickNoFinish(); });
    platform::ui::TapGesture::attach(BNoFinishLabel, [this] { tapBJClick(); });
    platform::ui::TapGesture::attach(recommendMoneyImageView, [this] { tapBJRecommendClick(); });

    center.addObserver(this, QStringLiteral("newRmindState"),
                       [this](const platform::Notification&) { newRmindState(); });

    // The list badge is round; wider screens get their own layout.
    listRemindLabel->setCornerRadius(12.5);
    adjustForWidth(width);
    layout(width);
    shufflingView->lower();

    // The push client's connection, registration and messages.
    center.addObserver(this, platform::PushNotification::DidSetup,
                       [this](const platform::Notification&) { networkDidSetup(); });
    center.addObserver(this, platform::PushNotification::DidClose,
                       [this](const platform::Notification&) { networkDidClose(); });
    center.addObserver(this, platform::PushNotification::DidRegister,
                       [this](const platform::Notification& n) { networkDidRegister(n); });
    center.addObserver(this, platform::PushNotification::DidReceiveMessage,
                       [this](const platform::Notification& n) { networkDidReceiveMessage(n); });

    // Request warnings show 150 points below the centre.
    setWarningView(150);

    QObject::connect(circleButton, &QAbstractButton::clicked, this, [this] { changeButton(); });
    QObject::connect(stopWorkButton, &QAbstractButton::clicked, this, [this] { stopWorkClick(); });
    QObject::connect(ListButton, &QAbstractButton::clicked, this, [this] { ListClick(); });
    QObject::connect(verificationButton, &QAbstractButton::clicked, this,
                     [this] { IdcardButton(); });
    platform::ui::TapGesture::attach(ListImageView, [this] { ListClick(); });
}

void HomePageViewController::viewWillAppear(bool) {
    if (auto* nav = navigationController()) {
        nav->setNavigationBarHidden(false);
        nav->navigationBar()->setBarTintColor(kBarTint);
    }
    g_orderListOpenedSinceAppear = false;
    if (isNewestHomeScreen()) takeOverPushes();
    useZiDongDenglu();
}

bool HomePageViewController::isNewestHomeScreen() const { return newestHomeScreen() == this; }

// The home screen highest in this one's navigation stack; this one outside any stack, or
// when none is in it.
HomePageViewController* HomePageViewController::newestHomeScreen() const {
    auto* self = const_cast<HomePageViewController*>(this);
    const auto* nav = navigationController();
    if (!nav) return self;
    const QList<platform::ui::ViewController*> stack = nav->viewControllers();
    for (auto it = stack.crbegin(); it != stack.crend(); ++it)
        if (auto* home = qobject_cast<HomePageViewController*>(*it)) return home;
    return self;
}

// The home screens beneath this one end what they had open, and the announcements' end
// reaches this one.
void HomePageViewController::takeOverPushes() {
    auto& speech = platform::SpeechSynthesizer::shared();
    if (speech.delegate() != this) speech.setDelegate(this);
    const auto* nav = navigationController();
    if (!nav) return;
    for (platform::ui::ViewController* screen : nav->viewControllers()) {
        auto* home = qobject_cast<HomePageViewController*>(screen);
        if (home && home != this && home->presenter_) home->presenter_->dropOffer();
    }
}

void HomePageViewController::unObserveAllNotifications() {
    auto& center = NotificationCenter::defaultCenter();
    for (const QString& name :
         {platform::PushNotification::DidSetup, platform::PushNotification::DidClose,
          platform::PushNotification::DidRegister, platform::PushNotification::DidReceiveMessage})
        center.removeObserver(this, name);
}

// ---- automatic sign-in

void HomePageViewController::useZiDongDenglu() {
    auto& defaults = platform::UserDefaults::standard();
    const QString running = platform::AppInfo::bundleVersion();
    const QString stored = defaults.stringForKey(kBundleVersionKey);
    if (stored.isNull() || stored != running) {
        defaults.setObject(kBundleVersionKey, running);
        defaults.synchronize();
        return;
    }
    useingCookieValueLogin();
}

void HomePageViewController::useingCookieValueLogin() {
    platform::CookieStore::shared().deleteCookiesNamed(QStringLiteral("rememberMe"));
    cookie = SessionCookie::saved();
    if (!cookie.isNull()) SessionCookie::rebuild(cookie);
    setAllModels();
    const QJsonObject body = platform::Mapper::toJson(*model);
    Log::line(QStringLiteral("自动登录: %1").arg(Log::shown(body)));  // keys only: no session
    // The screen has one watchdog. While a change of its offers or duty is out the watchdog is
    // the change's (changes::send): the sign-in then ends by its own time limit.
    if (!duty_ || !duty_->changeInFlight()) countDownTime(kWatchdogSeconds);
    const QString sentCookie = cookie;
    QPointer<HomePageViewController> self(this);
    // Sent for a session the courier ends before its reply (signs out), the reply reaches
    // nobody (platform::Session).
    netManagerLazy()->POST(
        api::login(), body,
        [self, sentCookie](const QJsonValue& reply) {
            if (self) self->signInReplied(reply, sentCookie);
        },
        [self](const platform::NetError& error) {
            Log::line(QStringLiteral("自动登录失败: %1").arg(error.text));
            if (self) self->signInFailed(error);
        });
}

void HomePageViewController::setAllModels() {
    const auto& position = PostmanImformationHelper::manager();
    const QString phone = platform::UserDefaults::standard().stringForKey(kPhoneKey);
    model = std::make_shared<RegisterModel>(RequestBodies::automaticSignIn(
        phone, cookie, position.nowLongtitude, position.nowLatitude));
    inModel = model->loginInfo;
    outModel = model->position;
}

void HomePageViewController::signInReplied(const QJsonValue& reply, const QString& sentCookie) {
    Log::line(QStringLiteral("自动登录: %1").arg(Log::shown(reply)));
    if (!reply.isObject()) {  // not a reply the service gives: treated as a failed request
        signInFailed(platform::NetError{});
        return;
    }
    const auto envelope = platform::Mapper::toRecord<ShiYan>(reply);
    const auto registered = platform::Mapper::toRecord<returnRegisterModel>(reply);
    // The device records whose traces it holds; another courier's go first (the saved session
    // is the last sign-in's, so this is most often the same courier, who keeps his).
    if (isSuccess(reply) && registered.postman)
        CourierTraces::signedIn(registered.postman->ID, false);

    auto& session = Singletonbrko::shareSingletonbrko();
    session.postman = registered.postman;
    session.phone = registered.postman ? registered.postman->phone : QString();
    session.Id = registered.postman ? registered.postman->ID : QString();
    session.icon = registered.postman ? registered.postman->icon : QString();

    if (!watchingChange()) stopWatchdog();
    const bool succeeded = isSuccess(reply);
    if (!succeeded) showWarning(envelope.msg);

    if (envelope.state == 3) {
        platform::UserDefaults::standard().removeObjectForKey(SessionCookie::kDefaultsKey);
        if (!sentCookie.isNull())
            platform::CookieStore::shared().deleteCookiesWithValue(sentCookie);
        // Nobody is signed in any more. The sign-in screen opens first (while this screen is
        // still on the stack: a screen held beneath is let go when the session ends), then the
        // session ends, this screen's offers with it.
        addSignIn();
        CourierSession::shared().expired();
    } else if (succeeded) {
        // The push binding is the session's from here (PushBinding).
        CourierSession::shared().signedIn(registered.postman ? registered.postman->ID : QString());
        setNetWorkPostmanInformation();
        const double currentOrders = registered.postman ? registered.postman->currentOrders : 0;
        if (currentOrders > 0) {
            // Not opened (the same list on top, or this screen gone from its stack): another
            // sign-in may still open it.
            auto& signIn = CourierSession::shared();
            if (!signIn.unfinishedListOpened() && addUnfinishedOrders(registered.postman->type))
                signIn.setUnfinishedListOpened();
            setAlpha(NoFinishImageView, 1);
        } else {
            setAlpha(NoFinishImageView, 0);
        }
        if (locationState == 0) {
            setLocation();
            locationState = 1;
        }
    }

    SessionCookie::copyToDefaults();
    platform::UserDefaults::standard().synchronize();
}

void HomePageViewController::signInFailed(const platform::NetError& error) {
    // The watchdog and the overlay belong to a change of duty or offers: they stay its own.
    if (!watchingChange())
        requestFailed(error);
    else if (error.timedOut)
        showWarning(QString::fromUtf8(RequestWatchdog::kTimeOutText));
    SessionCookie::copyToDefaults();
}

// ---- profile and state display

void HomePageViewController::setNetWorkPostmanInformation() {
    const QString url = api::profile(Singletonbrko::shareSingletonbrko().Id);
    QPointer<HomePageViewController> self(this);
    const quint64 asked = dutyChanges_;
    managerPostmanInformationLazy()->GET(
        url,
        [self, asked](const QJsonValue& reply) {
            if (!self) return;
            // Asked before the server took a change of duty, the reply tells the old state
            // (an on-duty courier would read "开始接单"): the profile is asked again.
            if (asked != self->dutyChanges_) {
                Log::line(QStringLiteral("个人信息: 回复早于上下班的变更，重新请求"));
                self->setNetWorkPostmanInformation();
                return;
            }
            self->profileReplied(reply);
        },
        [](const platform::NetError& error) {
            SessionCookie::copyToDefaults();
            Log::line(QStringLiteral("个人信息请求失败: %1").arg(error.text));
        });
}

// A profile reply that the server marks as failed (or that is no reply object) changes
// neither the display nor the holders: the profile is loaded without the courier asking,
// so its message goes to the log only.
void HomePageViewController::profileReplied(const QJsonValue& reply) {
    const auto envelope = platform::Mapper::toRecord<ShiYan>(reply);
    if (!isSuccess(reply)) {
        Log::line(QStringLiteral("个人信息: %1")
                      .arg(reply.isObject() ? Log::shownField(QStringLiteral("msg"), envelope.msg)
                                            : Log::shown(reply)));
        SessionCookie::copyToDefaults();
        return;
    }
    getModel = std::make_shared<GetPostmanDetailsModel>(
        platform::Mapper::toRecord<GetPostmanDetailsModel>(reply));
    const returnPostman courier = getModel->postman ? *getModel->postman : returnPostman();

    auto& info = PostmanImformationHelper::manager();
    auto& session = Singletonbrko::shareSingletonbrko();
    info.typeId = courier.type;
    session.currentAllOrder = courier.currentOrders;
    info.professionId = courier.profession;
    session.erweimaPostmanId = courier.ID;

    loadViewIfNeeded();
    HomeStateDisplay::apply(
        *this, courier,
        {info.homePostmanCity, OrderDetailHelper::shareOrderDefault().homeListState,
         presenter_->offerShown()});
    SessionCookie::copyToDefaults();
}

bool HomePageViewController::isOfferCardShown() const {
    return listSuceessView && platform::ui::alpha(listSuceessView) != 0;
}

// ---- observers

void HomePageViewController::stateBJ() { setNetWorkPostmanInformation(); }

void HomePageViewController::goOrderList() {
    if (Singletonbrko::shareSingletonbrko().currentAllOrder > 0 && !g_orderListOpenedSinceAppear) {
        g_orderListOpenedSinceAppear =
            addUnfinishedOrders(PostmanImformationHelper::manager().typeId);
    }
}

void HomePageViewController::notificationPostmanPass() {
    loadViewIfNeeded();
    verificationInformationLabel->setText(QStringLiteral("今日完成订单0,赚取0元"));
    setAlpha(verificationRemindView, 1);
    setAlpha(BNoFinishLabel, 0);
    verificationInformationLabel->setTextAlignment(Qt::AlignHCenter);
    if (verificationButton)
        delete verificationButton.data();  // gone for the rest of this screen's life
    circleButton->setTitle(QStringLiteral("听单中"));
    setStopAndListShown(true);
    useZiDongDenglu();
}

void HomePageViewController::newRmindState() {}

void HomePageViewController::networkDidSetup() { Log::line(QStringLiteral("推送已连接")); }

void HomePageViewController::networkDidClose() { Log::line(QStringLiteral("推送未连接")); }

void HomePageViewController::networkDidRegister(const platform::Notification& notification) {
    Log::line(QStringLiteral("推送已注册: %1").arg(Log::shown(notification.userInfo)));
    Log::line(QStringLiteral("RegistrationID: %1")
                  .arg(Log::shownField(
                      platform::kRegistrationIdKey,
                      notification.userInfo.value(platform::kRegistrationIdKey).toString())));
    // Handing the id to the service is the signed-in courier's session's (PushBinding).
}

// ---- push intake and offers

void HomePageViewController::wireOffers() {
    surface_.circleButton = circleButton;
    surface_.stopWorkButton = stopWorkButton;
    surface_.stopWorkImageView = stopWorkImageView;
    surface_.ListButton = ListButton;
    surface_.ListImageView = ListImageView;
    surface_.listRemindLabel = listRemindLabel;
    surface_.verificationInformationLabel = verificationInformationLabel;
    surface_.verificationButton = verificationButton.data();
    surface_.listSuceessView = offerCard();
    surface_.courierState = [this] {
        return getModel && getModel->postman ? getModel->postman->state : 0.0;
    };
    surface_.courierType = [this] { return courierType(); };
    surface_.actsOnPushes = [this] { return isNewestHomeScreen(); };
    surface_.dutyChanged = [this] { ++dutyChanges_; };
    surface_.toast = [this](const QString& title) { toast(title); };
    surface_.pushScreen = [this](platform::ui::ViewController* screen) { return askAdd(screen); };
    surface_.screen = this;
    surface_.manager = [this] { return lazyManager(manager); };
    surface_.manager2 = [this] { return lazyManager(manager2); };
    surface_.managerCatch = [this] { return lazyManager(managerCatch); };
    presenter_ = new offers::OfferPresenter(&surface_, this);
    intake_ = new offers::PushIntake(&surface_, presenter_, this);
    duty_ = new offers::DutyGrab(&surface_, presenter_, this);
}

offers::OfferCard* HomePageViewController::offerCard() const {
    return qobject_cast<offers::OfferCard*>(listSuceessView);
}

int HomePageViewController::mark() const { return presenter_ ? presenter_->mark : 0; }

QString HomePageViewController::lastOfferAnnouncement() {
    return offers::OfferPresenter::lastOfferAnnouncement();
}

void HomePageViewController::addNSNotification(const QVariantMap& payload) {
    // The delegate keeps the first home screen; a newer one above it takes its pushes.
    if (HomePageViewController* newest = newestHomeScreen(); newest != this) {
        newest->addNSNotification(payload);
        return;
    }
    ++receivedCount_;
    loadViewIfNeeded();
    intake_->addNSNotification(payload);
}

void HomePageViewController::networkDidReceiveMessage(const platform::Notification& notification) {
    intake_->networkDidReceiveMessage(notification);
}

void HomePageViewController::endSession() {
    surface_.sessionEnded = true;
    if (presenter_ && surface_.offerOpen()) presenter_->withdrawOffer();
    // The last announcement speaks the former courier's customer's address.
    offers::OfferPresenter::setLastOfferAnnouncement(QString());
}

void HomePageViewController::notificationSpeechSynthesizer() {
    presenter_->notificationSpeechSynthesizer();
}

void HomePageViewController::countDownYUYINHome() { presenter_->countDownYUYINHome(); }

void HomePageViewController::loadSpeechSynthesizer() {
    offers::OfferPresenter::loadSpeechSynthesizer(this);
}

void HomePageViewController::onCompleted(const platform::SpeechError&) {
    if (presenter_) presenter_->speechDidEnd();
}

void HomePageViewController::onSpeakBegin() {}

void HomePageViewController::changeButton() { duty_->changeButton(); }

void HomePageViewController::stopWorkClick() { duty_->stopWorkClick(stopWorkButton); }

// ---- position reports

void HomePageViewController::setLocation() { reporter_->setLocation(); }
void HomePageViewController::setLocationModel() { reporter_->setLocationModel(); }
void HomePageViewController::countDownYUYIN1() { reporter_->countDownYUYIN1(); }

// ---- buttons and taps

bool HomePageViewController::push(platform::ui::ViewController* controller) {
    return askPush(controller);
}

qint64 HomePageViewController::courierType() const {
    return getModel && getModel->postman ? getModel->postman->type : 0;
}

bool HomePageViewController::openUnfinishedOrders(qint64 type) {
    if (type == 1) return push(new BusinessDetailViewController);
    return push(new ListViewController);
}

bool HomePageViewController::addUnfinishedOrders(qint64 type) {
    const auto* nav = navigationController();
    const platform::ui::ViewController* top = nav ? nav->topViewController() : nullptr;
    if (type == 1 ? qobject_cast<const BusinessDetailViewController*>(top) != nullptr
                  : qobject_cast<const ListViewController*>(top) != nullptr) {
        Log::line(QStringLiteral("unfinished orders: their list is on top already"));
        return false;
    }
    if (type == 1) return askAdd(new BusinessDetailViewController);
    return askAdd(new ListViewController);
}

bool HomePageViewController::addSignIn() {
    if (const auto* nav = navigationController()) {
        const auto stack = nav->viewControllers();
        if (std::any_of(stack.cbegin(), stack.cend(), [](platform::ui::ViewController* screen) {
                return qobject_cast<RegisterViewController*>(screen) != nullptr;
            })) {
            Log::line(QStringLiteral("sign-in: the sign-in screen is open already"));
            return false;
        }
    }
    return askAdd(new RegisterViewController);
}

void HomePageViewController::MineClick() { push(new MineTableViewController); }

void HomePageViewController::noticeClick() {
    if (!noticelist) noticelist = new NoticeTableViewController(this);
    push(noticelist);
}

void HomePageViewController::ListClick() { push(new NewHomepageViewController); }

void HomePageViewController::IdcardButton() { push(new SelectesPostsOrServicesViewController); }

void HomePageViewController::tapClickNoFinish() { openUnfinishedOrders(courierType()); }

void HomePageViewController::tapBJClick() { openUnfinishedOrders(courierType()); }

void HomePageViewController::tapBJRecommendClick() {
    push(new NewPrizeGivingRecommendViewController);
}
