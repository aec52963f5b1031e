/*
 * Tests how AppDelegate starts up and reacts to app state and notifications, using a fake push
 * client and fixed settings. It checks which root screen follows from the stored version and
 * phone, the rule that turns text into a boolean, and the start-up order of cookie pruning, pause,
 * window and push registration. It also checks notifications posted on background and foreground,
 * where remote and local notifications go, and that the web engine is not loaded. Each test writes
 * the UserDefaults it needs before calling launch().
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkCookie>

#include "app/AppDelegate.h"
#include "dispatch/GuideViewController.h"
#include "dispatch/HomePageViewController.h"
#include "dispatch/RegisterViewController.h"
#include "platform/app/Application.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/log/Log.h"
#include "platform/push/FakePushClient.h"
#include "platform/push/MqttPushClient.h"
#include "platform/settings/Settings.h"
#include "platform/store/CookieStore.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/web/WebEngine.h"
#include "support/AppTestEnv.h"

using platform::Application;
using platform::UserDefaults;

class AppDelegateTest : public AppTestEnv {
  protected:
    // `push` keeps a plain pointer to the fake while installPushClient takes ownership, so tests
    // can read what the client recorded. The geocoder base points at loopback port 9.
    void SetUp() override {
        AppTestEnv::SetUp();
        auto fake = std::make_unique<platform::FakePushClient>();
        push = fake.get();
        platform::installPushClient(std::move(fake));
        Application::shared().resetForTests();
        platform::Settings::shared().set("bundleVersion", "7");
        platform::Settings::shared().set("position", "34.7466,113.6253");
        platform::Settings::shared().set("geocoderBase", "http://127.0.0.1:9");
    }
    // The window is reached through the delegate, so it is deleted first. `delegate` is null when
    // a test never launched or already cleaned up itself.
    void TearDown() override {
        if (delegate) {
            delete delegate->window();
            delete delegate;
        }
        Application::shared().resetForTests();
        platform::installPushClient(nullptr);
        AppTestEnv::TearDown();
    }
    // ASSERT_TRUE in a void helper only returns from launch(). The test body goes on running after
    // a failed launch.
    void launch() {
        delegate = new AppDelegate();
        Application::shared().setDelegate(delegate);
        ASSERT_TRUE(delegate->didFinishLaunchingWithOptions({}));
    }
    // Returns the bottom of the navigation stack. Returns null when the root is not a
    // NavigationController.
    platform::ui::ViewController* rootScreen() {
        auto* nav = qobject_cast<platform::ui::NavigationController*>(
            delegate->window()->rootViewController());
        return nav ? nav->viewControllers().value(0) : nullptr;
    }

    platform::FakePushClient* push = nullptr;
    AppDelegate* delegate = nullptr;
};

TEST_F(AppDelegateTest, RootScreenFollowsStoredVersionAndPhone) {
    // For example, "update" stores version 6 while bundleVersion is 7, so the guide is shown and
    // the stored version becomes 7. A phone of "NO" counts as signed out under textBoolValue.
    struct Case {
        const char* name;
        QVariant storedVersion;
        QVariant phone;
        const char* expectedRoot;
        bool keepsHome;
    };
    const Case cases[] = {
        {"first run", QVariant(), QVariant("13800000000"), "GuideViewController", false},
        {"same version, phone", QVariant("7"), QVariant("13800000000"), "HomePageViewController",
         true},
        {"same version, no phone", QVariant("7"), QVariant(), "RegisterViewController", false},
        {"same version, signed out", QVariant("7"), QVariant("NO"), "RegisterViewController",
         false},
        {"update", QVariant("6"), QVariant("13800000000"), "GuideViewController", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults::standard().setObject("CFBundleVersion", c.storedVersion);
        UserDefaults::standard().setObject("phone", c.phone);
        launch();
        ASSERT_NE(rootScreen(), nullptr);
        EXPECT_STREQ(rootScreen()->metaObject()->className(), c.expectedRoot);
        EXPECT_EQ(delegate->homepageVC() != nullptr, c.keepsHome);
        EXPECT_EQ(UserDefaults::standard().stringForKey("CFBundleVersion"), "7");
        // The delegate is deleted for each case so the next launch builds a new one. Setting it to
        // null keeps TearDown from deleting it again.
        delete delegate->window();
        delete delegate;
        delegate = nullptr;
        // Rereading from storage makes the second check prove that the version was written, not
        // only held in memory.
        UserDefaults::standard().reload();  // what was written reached storage
        EXPECT_EQ(UserDefaults::standard().stringForKey("CFBundleVersion"), "7");
    }
}

// The rule as these cases pin it: skip leading spaces, a sign and leading zeros. The text is true
// if the next character is Y, y, T, t or 1 to 9. So "  0y" and "-0001" are true, while "+00", "x1"
// and "" are false.
TEST_F(AppDelegateTest, TextToBooleanRule) {
    const std::pair<const char*, bool> cases[] = {
        {"13800000000", true}, {"NO", false}, {"", false},    {"YES", true},   {"yes", true},
        {"true", true},        {"  T", true}, {"0", false},   {"-0001", true}, {"+00", false},
        {"00009", true},       {"n", false},  {"  0y", true}, {"x1", false},
    };
    for (auto [text, expected] : cases)
        EXPECT_EQ(AppDelegate::textBoolValue(text), expected) << text;
}

TEST_F(AppDelegateTest, StartUpSequence) {
    auto& store = platform::CookieStore::shared();
    // Both cookies are on the loopback host and not yet expired. After launch only JSESSIONID is
    // left, so launch removes rememberMe.
    for (const char* name : {"rememberMe", "JSESSIONID"}) {
        QNetworkCookie cookie(name, "v");
        cookie.setDomain("127.0.0.1");
        cookie.setPath("/");
        cookie.setExpirationDate(clock->now().addDays(1));
        store.setCookie(cookie);
    }
    const qint64 before = clock->nowMs();
    launch();
    ASSERT_EQ(store.cookies().size(), 1);
    EXPECT_EQ(store.cookies().first().name(), "JSESSIONID");
    // Launch moves the test clock forward by at least kLaunchPauseMs.
    EXPECT_GE(clock->nowMs() - before, AppDelegate::kLaunchPauseMs);
    EXPECT_TRUE(delegate->window()->isVisible());
    EXPECT_EQ(push->registeredTypes, QList<int>{7});
    ASSERT_EQ(push->setups.size(), 1);
    EXPECT_EQ(push->setups.first().channel, "Publish channel");
    EXPECT_TRUE(push->setups.first().apsForProduction);
}

TEST_F(AppDelegateTest, BackgroundAndForegroundPostInOrder) {
    launch();
    QStringList seen;
    QObject observer;
    auto& center = platform::NotificationCenter::defaultCenter();
    // Each observer records cancelAllCount at the moment its notification is posted. `name` is
    // copied into the lambda because the loop variable changes.
    for (const char* name :
         {"GoHomepage", "newRmindState", "goOrderList", "notificationSpeechSynthesizer"}) {
        center.addObserver(&observer, name, [&, name](const platform::Notification&) {
            seen << QString("%1 cancelled=%2").arg(name).arg(push->cancelAllCount);
        });
    }
    Application::shared().setApplicationIconBadgeNumber(5);
    Application::shared().enterBackground();
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
    Application::shared().enterForeground();
    Application::shared().enterBackground();
    // Background posts GoHomepage and newRmindState with no cancel. Foreground cancels all once,
    // then posts goOrderList and notificationSpeechSynthesizer. The second background still reads
    // 1, so only foreground cancels.
    EXPECT_EQ(seen,
              QStringList({"GoHomepage cancelled=0", "newRmindState cancelled=0",
                           "goOrderList cancelled=1", "notificationSpeechSynthesizer cancelled=1",
                           "GoHomepage cancelled=1", "newRmindState cancelled=1"}));
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
}

TEST_F(AppDelegateTest, RemoteNotificationsReachTheKeptHomeScreenByState) {
    UserDefaults::standard().setObject("CFBundleVersion", "7");
    UserDefaults::standard().setObject("phone", "13800000000");
    launch();
    HomePageViewController* home = delegate->homepageVC();
    ASSERT_NE(home, nullptr);
    const QVariantMap payload{{"content_type", "postmanpass"}, {"data", QVariantMap()}};
    int completions = 0;
    auto deliver = [&] {
        delegate->didReceiveRemoteNotification(payload, [&](int) { ++completions; });
    };

    // The active and inactive deliveries reach the home screen, giving a count of 2. All three
    // reach the push client, and each one calls its completion.
    deliver();  // active
    Application::shared().resignActive();
    deliver();  // inactive
    Application::shared().enterBackground();
    deliver();  // background: only the push client sees it
    EXPECT_EQ(home->receivedNotificationCount(), 2);
    EXPECT_EQ(push->handledRemoteNotifications.size(), 3);
    EXPECT_EQ(completions, 3);
}

TEST_F(AppDelegateTest, FirstRunKeepsNoHomeScreenForRemoteNotifications) {
    // A first run shows the guide, so there is no home screen. The notification still goes to the
    // push client and completes once.
    launch();
    EXPECT_EQ(delegate->homepageVC(), nullptr);
    int completions = 0;
    delegate->didReceiveRemoteNotification({{"content_type", "ordernew"}},
                                           [&](int) { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(push->handledRemoteNotifications.size(), 1);
}

// A local notification reaches the log as the push client shows it: its keys, and no text
// of it (an alert names a customer, a street or a number).
TEST_F(AppDelegateTest, ALocalNotificationIsLoggedWithoutItsText) {
    // The real MQTT client replaces the fake, so the log shows that client's format.
    platform::installPushClient(std::make_unique<platform::MqttPushClient>());
    launch();
    platform::Log::startCapture();
    const QString alert = QStringLiteral("王小明 德化街9号楼1单元301 13712345678");
    delegate->didReceiveLocalNotification(
        {{"alertBody", alert},
         {"userInfo", QVariantMap{{"id", "9"}, {"remark", QStringLiteral("到了打我电话")}}}});
    const QString log = platform::Log::captured().join('\n');
    // A key that is none of the app's is written as its kind; a record's number as its digest.
    EXPECT_TRUE(log.contains(QStringLiteral("push: local notification {<key, 9>:<text, %1>,"
                                            "\"userInfo\":{\"id\":%2,\"remark\":<text, 6>}}")
                                 .arg(alert.size())
                                 .arg(platform::Log::shownField("id", "9"))))
        << log.toStdString();
    // None of the personal words appear anywhere in the captured log.
    for (const char* datum : {"王小明", "德化街", "到了打我电话"})
        EXPECT_FALSE(log.contains(QString::fromUtf8(datum))) << datum;
}

// The web engine stays out of the process until a page opens: start-up, with the saved
// session's home screen and its first second, maps no Qt WebEngine library.
TEST_F(AppDelegateTest, StartUpLeavesTheWebEngineOut) {
    // With a stored version of 7 and a phone, the home screen is built. advance(1000) covers its
    // first second.
    UserDefaults::standard().setObject("CFBundleVersion", "7");
    UserDefaults::standard().setObject("phone", "13800000000");
    launch();
    ASSERT_NE(delegate->homepageVC(), nullptr);
    advance(1000);
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    // This check that Widgets is listed shows the maps list libraries at all. So the checks below
    // fail only when a WebEngine library is actually mapped.
    ASSERT_TRUE(mapped.contains("libQt6Widgets")) << "the maps do not list the libraries";
    EXPECT_FALSE(mapped.contains("libQt6WebEngine"));
    EXPECT_FALSE(mapped.contains("courier_webengine"));
    EXPECT_FALSE(platform::web::WebEngine::isLoaded());
}
