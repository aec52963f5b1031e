/*
 * Runs the app's launch: it creates the window, clears the saved "remember me" cookie, starts
 * location, speech and sharing, picks the first screen and then sets up the push client. The first
 * screen is the guide when the stored bundle version is missing or differs from the running one.
 * Otherwise it is the home screen when the stored phone text reads as true, and the sign-in screen
 * when it does not. Remote notifications go to the home screen found by homeScreenForPushes. The
 * background and foreground handlers post notifications by name and reset the icon badge to zero.
 */
#include "app/AppDelegate.h"

#include <QList>
#include <QPalette>

#include "core/ChangeList.h"
#include "core/CourierSession.h"
#include "core/LocationHelper.h"
#include "core/Singletonbrko.h"
#include "dispatch/GuideViewController.h"
#include "dispatch/HomePageViewController.h"
#include "dispatch/RegisterViewController.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/push/PushClient.h"
#include "platform/settings/AppInfo.h"
#include "platform/settings/Settings.h"
#include "platform/share/ShareKit.h"
#include "platform/speech/SpeechUtility.h"
#include "platform/store/CookieStore.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"

using platform::Log;
using platform::NotificationCenter;

namespace {
// Holds the bundle version recorded by the last launch that showed the guide.
const QString kBundleVersionKey = QStringLiteral("CFBundleVersion");
// Read through textBoolValue to decide whether a saved sign-in exists.
const QString kPhoneKey = QStringLiteral("phone");
}  // namespace

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {}

// The delegate is cleared only while it is still this object, so a delegate installed later is
// left in place.
AppDelegate::~AppDelegate() {
    if (platform::Application::shared().delegate() == this)
        platform::Application::shared().setDelegate(nullptr);
}

HomePageViewController* AppDelegate::homepageVC() const { return homepageVC_.data(); }

// homepageVC_ is a QPointer, so it reads null once that screen is destroyed. In that case the
// navigation stack is searched from the top down; for a stack [Register, Home], this returns Home.
HomePageViewController* AppDelegate::homeScreenForPushes() const {
    if (homepageVC_) return homepageVC_.data();  // it hands them to the newest one
    const auto* nav =
        window_ ? qobject_cast<platform::ui::NavigationController*>(window_->rootViewController())
                : nullptr;
    // Returns null when there is no window yet, or when its root is not a navigation controller.
    if (!nav) return nullptr;
    const QList<platform::ui::ViewController*> stack = nav->viewControllers();
    for (auto it = stack.crbegin(); it != stack.crend(); ++it)
        if (auto* home = qobject_cast<HomePageViewController*>(*it)) return home;
    return nullptr;
}

// Only space, tab and newline count as leading blanks. For example, "  +007" skips the blanks, the
// sign and the zeros, reaches '7' and gives true. "000" and "" run out of text and give false,
// while "Yes" gives true and "no" gives false.
bool AppDelegate::textBoolValue(const QString& text) {
    int i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    if (i >= text.size()) return false;
    const QChar c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// The window has to exist before setGuideViewWithUIWindow gives it a root screen. Push setup comes
// after the first screen is chosen, and the window is shown only after the pause. This method
// returns true on every path.
bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap& options) {
    // The session holder exists before any screen asks for it.
    Singletonbrko::shareSingletonbrko();
    // A change missing from the list of changes is logged as it is sent (tests fail on it).
    changes::watchSends(nullptr);
    window_ = new platform::ui::PhoneWindow();
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window_->setPalette(palette);
    window_->setAutoFillBackground(true);
    // A "remember me" cookie of an earlier run never signs anyone in.
    deleteCookieValue();
    LocationHelper::manager().usingTheLocation();
    setSpeechAppId();
    setShareAppKey();
    // The guide pages on a new version, else the home screen or the sign-in.
    setGuideViewWithUIWindow(window_);

    // Remote notifications reach the application object; the push client connects with the
    // key of the settings.
    auto& push = platform::pushClient();
    // Incoming payloads are forwarded to the application object rather than handled here.
    push.setRemoteNotificationHandler([](const QVariantMap& payload) {
        platform::Application::shared().deliverRemoteNotification(payload);
    });
    push.registerForRemoteNotificationTypes(
        platform::PushClient::Badge | platform::PushClient::Sound | platform::PushClient::Alert);
    push.setupWithOption(options, platform::Settings::shared().value("pushAppKey"),
                         QStringLiteral("Publish channel"), true);
    const QVariant remote = options.value("UIApplicationLaunchOptionsRemoteNotificationKey");
    // A launch by a notification only logs it.
    if (remote.isValid())
        Log::line(QStringLiteral("推送消息==== %1").arg(Log::shown(remote.toMap())));
    // The launch screen stays a moment before the window shows.
    platform::Clock::shared().pause(kLaunchPauseMs);
    // watchWindow is called only after the window has become key and visible.
    window_->makeKeyAndVisible();
    platform::Application::shared().watchWindow(window_);
    return true;
}

void AppDelegate::deleteCookieValue() {
    platform::CookieStore::shared().deleteCookiesNamed("rememberMe");
}

void AppDelegate::setSpeechAppId() {
    platform::SpeechUtility::createUtility(
        QStringLiteral("appid=%1").arg(platform::Settings::shared().value("speechAppId")));
}

void AppDelegate::setShareAppKey() { platform::ShareKit::shared().setupFromSettings(); }

// A first launch finds no stored version, which is a null string, so it takes the guide path just
// as a version change does. For example, stored "12" and running "13" shows the guide.
void AppDelegate::setGuideViewWithUIWindow(platform::ui::PhoneWindow* window) {
    auto& defaults = platform::UserDefaults::standard();
    const QString stored = defaults.stringForKey(kBundleVersionKey);
    const QString running = platform::AppInfo::bundleVersion();
    if (!stored.isNull() && stored == running) {
        if (textBoolValue(defaults.stringForKey(kPhoneKey))) {
            // The sign-in the device kept: its courier counts as signed in until the service
            // calls the saved session expired.
            CourierSession::shared().resumeSaved();
            // homepageVC_ is set only on this path, which is why homepageVC() is null after a
            // launch at the guide or the sign-in screen.
            auto* home = new HomePageViewController();
            homepageVC_ = home;
            window->setRootViewController(new platform::ui::NavigationController(home));
        } else {
            window->setRootViewController(
                new platform::ui::NavigationController(new RegisterViewController()));
        }
        return;
    }
    window->setRootViewController(
        new platform::ui::NavigationController(new GuideViewController()));
    // The running version is written and synchronised on this path only, so the next launch of the
    // same version skips the guide.
    defaults.setObject(kBundleVersionKey, running);
    defaults.synchronize();
}

void AppDelegate::removeNotification() { platform::pushClient().cancelAllLocalNotifications(); }

void AppDelegate::applicationDidEnterBackground() {
    NotificationCenter::defaultCenter().post("GoHomepage");
    NotificationCenter::defaultCenter().post("newRmindState");
    platform::Application::shared().setApplicationIconBadgeNumber(0);
}

// Pending local notifications are cancelled before the foreground notifications are posted, and
// the badge is then reset.
void AppDelegate::applicationWillEnterForeground() {
    removeNotification();
    NotificationCenter::defaultCenter().post("goOrderList");
    NotificationCenter::defaultCenter().post("notificationSpeechSynthesizer");
    platform::Application::shared().setApplicationIconBadgeNumber(0);
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token) {
    platform::pushClient().registerDeviceToken(token);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const QString& error) {
    Log::line(
        QStringLiteral("did Fail To Register For Remote Notifications With Error: %1").arg(error));
}

// In the Active and Inactive states the payload is also handed to a home screen, if there is one;
// in Background it is only logged. The logs "1", "2" and "3" mark the three states. In every state
// the push client then handles the payload.
void AppDelegate::didReceiveRemoteNotification(const QVariantMap& payload,
                                               std::function<void(int)> completion) {
    HomePageViewController* home = homeScreenForPushes();
    switch (platform::Application::shared().applicationState()) {
        case platform::Application::State::Active:
            if (home) home->addNSNotification(payload);
            Log::line("1");
            break;
        case platform::Application::State::Inactive:
            Log::line("2");
            if (home) home->addNSNotification(payload);
            break;
        case platform::Application::State::Background:
            Log::line("3");
            break;
    }
    platform::pushClient().handleRemoteNotification(payload);
    // The completion callback may be empty, so it is checked before being called; when called it
    // always reports new data.
    if (completion) completion(platform::Application::kFetchResultNewData);
}

void AppDelegate::didReceiveLocalNotification(const QVariantMap& notification) {
    platform::pushClient().showLocalNotificationAtFront(notification);
}

// Returns whatever the share kit reports for the URL.
bool AppDelegate::openURL(const QUrl& url, const QString& sourceApplication) {
    return platform::ShareKit::shared().handleOpenURL(url, sourceApplication, QVariant());
}
