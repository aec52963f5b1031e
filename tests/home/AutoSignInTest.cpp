// The automatic sign-in each time a home screen comes into view: the version test, the
// rebuilt cookie and the body, what reaches the log, the replies with "state" 0, 3 and
// others, the push registration id, and the order list opened once per process.

#include <QNetworkCookie>

#include "HomeScreen.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "core/records/returnPostman.h"
#include "dispatch/RegisterViewController.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/settings/AppInfo.h"
#include "platform/store/CookieStore.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WarningView.h"

using platform::ui::alpha;

namespace {

const std::string kPhone = "13800000051";
platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

bool cookieWithValue(const QString& value) {
    for (const QNetworkCookie& c : platform::CookieStore::shared().cookies())
        if (QString::fromUtf8(c.value()) == value) return true;
    return false;
}

}  // namespace

class AutoSignInTest : public HomeScreenTest {};

// The body as the service receives it, the rebuilt session cookie on the request, the log
// with the session value masked, and what a successful reply starts: the profile, the push
// id and the first position report.
TEST_F(AutoSignInTest, BodyCookieLogAndWhatSuccessStarts) {
    const std::string id = addSignedInCourier(kPhone, 2);
    changeCourier(id, [](service::Courier& c) { c.icon = "http://127.0.0.1/img/icon/head.png"; });
    const QString session = SessionCookie::saved();
    push->setRegistrationID("reg-7f3a");
    showHome();
    ASSERT_TRUE(waitForRequests("/login"));
    const auto login = service->requestsTo("/login").front();
    EXPECT_EQ(
        body(login),
        QJsonObject({
            {"action", "Login"},
            {"dev", 1},
            {"loginInfo", QJsonObject{{"phone", QString::fromStdString(kPhone)},
                                      {"mode", 2},
                                      {"sessionId", session},
                                      {"clientType", 2}}},
            {"position",
             QJsonObject{{"longitude", 0}, {"latitude", 0}, {"cityCode", "0371"}, {"mapType", 1}}},
        }));
    EXPECT_NE(login.header("Cookie").find("JSESSIONID=" + session.toStdString()),
              std::string::npos);
    const QString log = platform::Log::captured().join("\n");
    EXPECT_TRUE(log.contains("sessionId"));
    EXPECT_FALSE(log.contains(session)) << "the session value is masked in the log";

    ASSERT_TRUE(waitForRequests("/profile"));
    ASSERT_TRUE(waitForRequests("/postman/pushid"));
    ASSERT_TRUE(waitForRequests("/postman/position"));
    EXPECT_EQ(lastBody("/postman/pushid"), QJsonObject({{"pushId", "reg-7f3a"}}));
    EXPECT_EQ(service->requestsTo("/profile").front().target, "/profile?id=" + id + "&type=2");
    EXPECT_FALSE(home->watchdog().isRunning());
    EXPECT_EQ(home->locationState, 1);
    EXPECT_EQ(Singletonbrko::shareSingletonbrko().Id.toStdString(), id);
    EXPECT_EQ(Singletonbrko::shareSingletonbrko().phone.toStdString(), kPhone);
    EXPECT_EQ(Singletonbrko::shareSingletonbrko().icon, "http://127.0.0.1/img/icon/head.png");
    EXPECT_EQ(defaults().stringForKey("cookie"), session);
    EXPECT_EQ(home->verificationInformationLabel->text(), "今日完成订单0,赚取0.00元");
}

// No saved phone, session or push id: the keys are left out and the request still goes;
// the service answers 3.
TEST_F(AutoSignInTest, NothingSavedStillSignsIn) {
    showHome();
    ASSERT_TRUE(waitForRequests("/login"));
    const QJsonObject info = lastBody("/login").value("loginInfo").toObject();
    EXPECT_FALSE(info.contains("phone"));
    EXPECT_FALSE(info.contains("sessionId"));
    EXPECT_FALSE(info.contains("code"));
    EXPECT_TRUE(service->requestsTo("/postman/pushid").empty());
}

// A stored version that differs from the running one is replaced and this appearance does
// not sign in; the next appearance does.
TEST_F(AutoSignInTest, VersionTestSkipsOneAppearance) {
    addSignedInCourier(kPhone, 2);
    defaults().setObject("CFBundleVersion", "0.0.1");
    showHome();
    ASSERT_TRUE(waitFor(nothingInFlight));
    EXPECT_TRUE(service->requestsTo("/login").empty());
    EXPECT_EQ(defaults().stringForKey("CFBundleVersion"), platform::AppInfo::bundleVersion());

    nav->pushViewController(new platform::ui::ViewController, false);
    nav->popViewControllerAnimated(false);
    EXPECT_TRUE(waitForRequests("/login"));
}

// "state" 3: the saved value is dropped, the rebuilt cookie deleted by its value, the
// message shown in the warning view and the SMS sign-in screen pushed; the new session the
// service set in its reply is what "cookie" holds afterwards.
TEST_F(AutoSignInTest, LostSessionOpensSignIn) {
    defaults().setObject("phone", QString::fromStdString(kPhone));
    defaults().setObject("cookie", "0123456789ABCDEF0123456789ABCDEF");
    showHome();
    ASSERT_TRUE(waitForRequests("/login"));
    EXPECT_TRUE(home->warningView()->label()->text() == "登录已失效,请重新登录");
    advance(400);
    EXPECT_EQ(topClass(), "RegisterViewController");
    EXPECT_FALSE(cookieWithValue("0123456789ABCDEF0123456789ABCDEF"));
    EXPECT_NE(defaults().stringForKey("cookie"), "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_TRUE(service->requestsTo("/profile").empty());
    EXPECT_TRUE(service->requestsTo("/postman/position").empty());
    EXPECT_EQ(home->locationState, 0);
}

// A home screen held beneath a fresh one while its sign-in is waited for (its watchdog runs),
// and both sign-ins answer "state" 3, in either order: the first answer opens the SMS sign-in
// screen over whatever is on top, the held screen's too (the courier waits for it, wherever
// he is), and ends the session; the second opens no second one (one on the stack, whoever
// asks), or, sent in the session that ended, acts for no one. Nothing goes but the held screen,
// once nothing holds it: the stack ends with one sign-in screen, over the newer home screen.
TEST_F(AutoSignInTest, TwoHomeScreensExpiredSignInsOpenOneSignInScreen) {
    const std::string expired = R"({"state":3,"msg":"登录已失效,请重新登录"})";
    for (const bool newerFirst : {true, false}) {
        SCOPED_TRACE(newerFirst ? "the newer one answers first" : "the held one answers first");
        defaults().setObject("phone", QString::fromStdString(kPhone));
        defaults().setObject("cookie", "0123456789ABCDEF0123456789ABCDEF");
        defaults().setObject("CFBundleVersion", platform::AppInfo::bundleVersion());
        platform::Log::startCapture();
        // The guide at the root, as after a first start.
        auto* guide = new platform::ui::ViewController;
        nav = new platform::ui::NavigationController(guide);
        window->setRootViewController(nav);
        processEvents();

        const size_t logins = service->requestsTo("/login").size();
        service->scriptHeld("/login", expired);
        QPointer<HomePageViewController> held = new HomePageViewController;
        nav->pushViewController(held, false);
        ASSERT_TRUE(waitFor([&] { return service->requestsTo("/login").size() == logins + 1; }));
        ASSERT_TRUE(held->watchdog().isRunning());
        // A task screen opened over it returns the courier to a fresh home screen.
        auto* task = new platform::ui::ViewController;
        nav->pushViewController(task, false);
        if (newerFirst)
            service->scriptJson("/login", expired);
        else  // its first appearance after an update signs in no one (the version test)
            defaults().setObject("CFBundleVersion", QStringLiteral("0.0.0"));
        QPointer<HomePageViewController> newer = HomePageViewController::pushNew(task);
        ASSERT_TRUE(newer);
        advance(400);
        ASSERT_EQ(nav->viewControllers().mid(0, 3),
                  (QList<platform::ui::ViewController*>{guide, held, newer}))
            << "held beneath the newer one while its sign-in is waited for";

        if (newerFirst) {
            ASSERT_TRUE(waitFor([&] { return topClass() == "RegisterViewController"; }));
            service->releaseHeld();
        } else {
            service->releaseHeld();
            ASSERT_TRUE(waitFor([&] { return nothingInFlight(); }));
            advance(400);
            EXPECT_EQ(topClass(), "RegisterViewController")
                << "the held screen's dead session opens the sign-in screen over the newer one";
            service->scriptJson("/login", expired);
            newer->useZiDongDenglu();  // as on its next appearance
        }
        ASSERT_TRUE(waitFor([&] { return nothingInFlight(); }));
        // Its warning shows over the window for its time; then nothing holds it.
        advance(5000);
        processEvents();
        EXPECT_FALSE(held);
        const auto stack = nav->viewControllers();
        ASSERT_EQ(stack.size(), 3);
        EXPECT_EQ(stack.at(0), guide);
        EXPECT_EQ(stack.at(1), newer.data());
        EXPECT_EQ(topClass(), "RegisterViewController");
        const QString log = platform::Log::captured().join("\n");
        EXPECT_EQ(log.contains("sign-in: the sign-in screen is open already"), !newerFirst);
        EXPECT_EQ(log.contains("a screen beneath the top adds over it"), !newerFirst);
    }
}

// The mine page opened over the home screen, and the session found dead by the home screen
// beneath it: on "pass" (the review passed, so it signs in again), or by the sign-in of its
// appearance answered after the courier tapped the mine page. The SMS sign-in screen opens
// over the mine page; the saved session is gone.
TEST_F(AutoSignInTest, ADeadSessionFoundBeneathTheMinePageOpensTheSignInScreenOverIt) {
    for (const bool onPass : {true, false}) {
        SCOPED_TRACE(onPass ? "on pass" : "the appearance's sign-in");
        HomePageViewController::resetProcessStateForTests();
        addSignedInCourier(onPass ? "13800000057" : "13800000058", 1);
        if (!onPass) service->scriptHeld("/login", R"({"state":3,"msg":"登录已失效,请重新登录"})");
        showHome();
        if (onPass) {
            ASSERT_TRUE(waitForRequests("/profile"));
        } else {
            ASSERT_TRUE(waitFor([&] { return service->requestsTo("/login").size() >= 1; }));
        }
        tap("leftBarButtonItem");
        advance(400);
        ASSERT_EQ(topClass(), "MineTableViewController");
        // The saved session the service no longer knows (another device signed in meanwhile),
        // or the one the held sign-in was sent with.
        const QString dead =
            onPass ? QStringLiteral("0123456789ABCDEF0123456789ABCDEF") : SessionCookie::saved();
        if (onPass) {
            defaults().setObject("cookie", dead);
            platform::NotificationCenter::defaultCenter().post("pass");
        } else {
            service->releaseHeld();
        }
        ASSERT_TRUE(waitFor([&] { return topClass() == "RegisterViewController"; }));
        ASSERT_TRUE(waitFor([&] { return settled(); }));
        advance(400);
        const auto stack = nav->viewControllers();
        ASSERT_EQ(stack.size(), 3);
        EXPECT_EQ(stack.at(0), home.data());
        EXPECT_EQ(QLatin1String(stack.at(1)->metaObject()->className()),
                  QLatin1String("MineTableViewController"));
        EXPECT_EQ(topClass(), "RegisterViewController");
        EXPECT_NE(defaults().stringForKey("cookie"), dead) << "the dead session is not kept";
    }
}

// Another refusal ("state" 1, a dismissed courier) shows the message and copies the reply's
// courier into the session, but loads no profile and starts no reports. A failed request
// leaves everything and the watchdog reports the time-out after 30 s.
TEST_F(AutoSignInTest, RefusedAndFailedSignIns) {
    addSignedInCourier(kPhone, -1);
    showHome();
    ASSERT_TRUE(waitForRequests("/login"));
    EXPECT_EQ(home->warningView()->label()->text(), "账号已停用,请联系客服");
    EXPECT_EQ(Singletonbrko::shareSingletonbrko().phone.toStdString(), kPhone);
    EXPECT_TRUE(service->requestsTo("/profile").empty());
    EXPECT_TRUE(service->requestsTo("/postman/position").empty());
    EXPECT_EQ(topClass(), "HomePageViewController");
    // Nobody signed in: a registration coming now sends no push id.
    push->simulateDidRegister(QStringLiteral("reg-refused"));
    ASSERT_TRUE(waitFor([&] { return settled(); }));
    EXPECT_TRUE(service->requestsTo("/postman/pushid").empty());

    // A failure answered at once stops the watchdog: no time-out text for it.
    service->scriptStatus("/login", 500);
    home->useZiDongDenglu();
    ASSERT_TRUE(waitForRequests("/login", 2));
    ASSERT_TRUE(waitFor([&] { return settled(); }));
    EXPECT_FALSE(home->watchdog().isRunning());
    advance(30000);
    EXPECT_NE(home->warningView()->label()->text(), "请求超时，请检查网络");
    EXPECT_EQ(topClass(), "HomePageViewController");
}

// With unfinished orders, the first successful sign-in of the process opens the order list
// (the job container for a provider); later sign-ins, of this or another home screen, only
// show the unfinished-task icon.
TEST_F(AutoSignInTest, UnfinishedOrdersOpenTheListOncePerProcess) {
    const struct {
        int type;
        const char* opens;
    } cases[] = {{0, "ListViewController"}, {1, "BusinessDetailViewController"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opens);
        HomePageViewController::resetProcessStateForTests();
        service->clearRequests();
        const std::string id = addSignedInCourier("1380000006" + std::to_string(n++), 2, c.type);
        changeCourier(id, [](service::Courier& courier) { courier.currentOrders = 3; });
        showHome();
        ASSERT_TRUE(waitForRequests("/login"));
        advance(400);
        EXPECT_EQ(topClass(), c.opens);
        EXPECT_TRUE(HomePageViewController::orderListOpenedAtSignIn());
        EXPECT_EQ(alpha(home->NoFinishImageView), 1);

        nav->popViewControllerAnimated(false);  // back to the home screen: it signs in again
        ASSERT_TRUE(waitForRequests("/login", 2));
        advance(400);
        EXPECT_EQ(topClass(), "HomePageViewController");
        pushHome();
        ASSERT_TRUE(waitForRequests("/login", 3));
        advance(400);
        EXPECT_EQ(topClass(), "HomePageViewController");
        EXPECT_EQ(nav->viewControllers().size(), 2);
        EXPECT_EQ(alpha(qobject_cast<HomePageViewController*>(top())->NoFinishImageView), 1);

        changeCourier(id, [](service::Courier& courier) { courier.currentOrders = 0; });
        qobject_cast<HomePageViewController*>(top())->useZiDongDenglu();
        ASSERT_TRUE(waitForRequests("/login", 4));
        EXPECT_EQ(alpha(qobject_cast<HomePageViewController*>(top())->NoFinishImageView), 0);
    }
}

// "state" 0 before the push client has registered: the profile and the position report go,
// and, once every request of the screen has been answered, none went to "/postman/pushid".
// The registration coming later sends its id then, once.
TEST_F(AutoSignInTest, SuccessWithoutARegistrationIdSendsThePushIdOnceRegistered) {
    addSignedInCourier(kPhone, 2);
    ASSERT_TRUE(push->registrationID().isEmpty());
    showHome();
    ASSERT_TRUE(waitForRequests("/login"));
    ASSERT_TRUE(waitForRequests("/profile"));
    ASSERT_TRUE(waitForRequests("/postman/position"));
    ASSERT_TRUE(waitFor([&] { return settled(); }));
    EXPECT_TRUE(service->requestsTo("/postman/pushid").empty());

    push->simulateDidRegister(QStringLiteral("reg-late"));
    ASSERT_TRUE(waitForRequests("/postman/pushid"));
    EXPECT_EQ(lastBody("/postman/pushid"), QJsonObject({{"pushId", "reg-late"}}));
    EXPECT_EQ(service->requestsTo("/postman/pushid").size(), 1u);
}

// Replies that carry no successful envelope — not an object, or an object without "state" —
// are no sign-in: no profile, no push id, no position reports.
TEST_F(AutoSignInTest, RepliesWithoutASuccessfulEnvelopeSignNobodyIn) {
    addSignedInCourier(kPhone, 2);
    push->setRegistrationID("reg-env");
    const char* const bodies[] = {"[]", R"([{"state":0}])", "[1,2]", "{}",
                                  R"({"error":"bad gateway"})"};
    size_t sent = 0;
    showHome();
    ASSERT_TRUE(waitForRequests("/login", ++sent));
    ASSERT_TRUE(waitFor([&] { return settled(); }));
    service->clearRequests();
    sent = 0;
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        service->scriptJson("/login", body);
        home->useZiDongDenglu();
        ASSERT_TRUE(waitForRequests("/login", ++sent));
        ASSERT_TRUE(waitFor([&] { return settled(); }));
        EXPECT_TRUE(service->requestsTo("/profile").empty());
        EXPECT_TRUE(service->requestsTo("/postman/pushid").empty());
        EXPECT_EQ(topClass(), "HomePageViewController");
    }
}
