// Signing in: the terms tick box and page, the sign-in body, the reply handling in its
// order, the push registration id, the watchdog, and what reaches the log.

#include <QJsonArray>
#include <QLineEdit>
#include <QRegularExpression>

#include "SignInScreen.h"
#include "core/PostmanImformationHelper.h"
#include "core/PushBinding.h"
#include "core/Singletonbrko.h"
#include "core/records/returnPostman.h"
#include "dispatch/AgreementViewController.h"
#include "dispatch/HomePageViewController.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/net/Session.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Toast.h"
#include "platform/ui/View.h"
#include "platform/ui/WarningView.h"

using platform::ui::alpha;
using platform::ui::WidgetTree;

namespace {

const QString kPhone = QStringLiteral("13800000001");

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

}  // namespace

class SignInTest : public SignInScreenTest {
  protected:
    HomePageViewController* home() const {
        return qobject_cast<HomePageViewController*>(nav->topViewController());
    }
    bool waitForSignInReply() { return waitForRequests("/login"); }
};

TEST_F(SignInTest, ScreenAsLoaded) {
    EXPECT_EQ(screen->title(), "快速登录");
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_TRUE(screen->navigationItem()->hidesBackButton());
    EXPECT_TRUE(screen->isTermsTicked());
    EXPECT_EQ(screen->selectImageView->imageName(), "xuanzhong_Liang");
    EXPECT_EQ(alpha(screen->getCodeButton), 1);
    EXPECT_EQ(alpha(screen->timeDownLabel), 0);
    EXPECT_EQ(alpha(screen->warningView()), 0);
    EXPECT_EQ(screen->warningView()->height(), 40) << "the tall warning view of this screen";
    EXPECT_EQ(screen->warningView()->width(), 150);
    EXPECT_EQ(screen->registerPhoneNumber->inputMethodHints() & Qt::ImhDigitsOnly,
              Qt::ImhDigitsOnly);
}

// Unticked terms block the sign-in with "未同意服务条款"; a tap ticks the box again.
TEST_F(SignInTest, UntickedTermsBlockSignIn) {
    service->addAdmittedCourier(kPhone.toStdString());
    tap("selectImageView");
    EXPECT_EQ(screen->selectImageView->imageName(), "xuanzhong_moren_");
    type("registerPhoneNumber", kPhone);
    type("registerVerificationCode", "1234");
    tap("loginButton");
    EXPECT_TRUE(showing("未同意服务条款"));
    EXPECT_FALSE(overlayUp());
    EXPECT_FALSE(screen->watchdog().isRunning());
    ASSERT_TRUE(waitFor(nothingInFlight));
    EXPECT_TRUE(service->requestsTo("/login").empty());
    advance(1000);
    EXPECT_FALSE(showing("未同意服务条款"));

    tap("selectImageView");
    EXPECT_TRUE(screen->isTermsTicked());
    tap("loginButton");
    ASSERT_TRUE(waitForSignInReply());
}

// The terms page: each of its three ways back returns to the sign-in screen and leaves the
// tick box as it was.
TEST_F(SignInTest, TermsPageLeavesTickBoxAlone) {
    const char* ways[] = {"leftBarButtonItem", "agreeButton", "disAgreeButton"};
    for (bool ticked : {true, false}) {
        if (screen->isTermsTicked() != ticked) tap("selectImageView");
        for (const char* way : ways) {
            SCOPED_TRACE(std::string(way) + (ticked ? " ticked" : " unticked"));
            tap("useAppStateLabel");
            advance(400);
            auto* terms = qobject_cast<AgreementViewController*>(nav->topViewController());
            ASSERT_TRUE(terms);
            EXPECT_EQ(nav->navigationBar()->titleText(), "服务条款");
            EXPECT_TRUE(showing("同意"));
            EXPECT_TRUE(showing("不同意"));
            tap(way);
            advance(400);
            EXPECT_EQ(nav->topViewController(), screen);
            EXPECT_EQ(screen->isTermsTicked(), ticked);
        }
    }
}

// The body of the SMS sign-in, through the mapper: dev 0, mode 1, the typed code, an empty
// sessionId, clientType 2; the position with mapType 1 and "CityCode" only when stored.
TEST_F(SignInTest, SignInBody) {
    PostmanImformationHelper::manager().nowLatitude = 34.75;
    PostmanImformationHelper::manager().nowLongtitude = 113.625;
    type("registerPhoneNumber", "138 0000&1");
    type("registerVerificationCode", "");
    tap("loginButton");
    ASSERT_TRUE(waitForSignInReply());
    QJsonObject body = lastBody("/login");
    EXPECT_EQ(body.value("action").toString(), "Login");
    EXPECT_EQ(body.value("dev"), QJsonValue(0));
    const QJsonObject info = body.value("loginInfo").toObject();
    EXPECT_EQ(info.value("phone").toString(), "138 0000&1");
    EXPECT_EQ(info.value("mode"), QJsonValue(1));
    EXPECT_EQ(info.value("code"), QJsonValue(""));
    EXPECT_EQ(info.value("sessionId"), QJsonValue("")) << "present and empty";
    EXPECT_EQ(info.value("clientType"), QJsonValue(2));
    const QJsonObject position = body.value("position").toObject();
    EXPECT_DOUBLE_EQ(position.value("latitude").toDouble(), 34.75);
    EXPECT_DOUBLE_EQ(position.value("longitude").toDouble(), 113.625);
    EXPECT_EQ(position.value("mapType"), QJsonValue(1));
    EXPECT_FALSE(position.contains("cityCode"));

    advance(1000);
    defaults().setObject("CityCode", "0371");
    tap("loginButton");
    ASSERT_TRUE(waitForRequests("/login", 2));
    EXPECT_EQ(lastBody("/login").value("position").toObject().value("cityCode"),
              QJsonValue("0371"));
}

// A refusal with a courier record: the phone is stored before the state is looked at,
// the server's message shows, the screen stays and nothing goes to "/postman/pushid".
TEST_F(SignInTest, RefusedSignInStoresPhoneAndStays) {
    push->setRegistrationID("reg-1");
    service->addAdmittedCourier(kPhone.toStdString(), -1);  // dismissed: the service refuses
    signInAs(kPhone);
    EXPECT_TRUE(overlayUp());
    ASSERT_TRUE(waitForSignInReply());
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(defaults().stringForKey("phone"), kPhone);
    ASSERT_TRUE(Singletonbrko::shareSingletonbrko().postman);
    EXPECT_EQ(Singletonbrko::shareSingletonbrko().postman->phone, kPhone);
    EXPECT_TRUE(Singletonbrko::shareSingletonbrko().phone.isNull());
    EXPECT_TRUE(showing("账号已停用,请联系客服"));
    advance(1000);
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(nav->viewControllers().size(), 1);
    ASSERT_TRUE(waitFor(nothingInFlight));
    EXPECT_TRUE(service->requestsTo("/postman/pushid").empty());
    advance(40000);
    EXPECT_TRUE(screen->warningView()->label()->text().isEmpty()) << "the watchdog was stopped";
}

// A reply without a courier record (or without its phone) removes the stored phone.
TEST_F(SignInTest, ReplyWithoutCourierRemovesStoredPhone) {
    const char* replies[] = {
        R"({"action":"login","state":1,"msg":"验证码错误或已过期"})",
        R"({"action":"login","state":1,"msg":"验证码错误或已过期","postman":{"id":"9"}})",
        R"({"action":"login","state":1,"msg":"验证码错误或已过期","postman":null})",
    };
    size_t sent = 0;
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        defaults().setObject("phone", "NO");
        service->scriptJson("/login", reply);
        tap("loginButton");
        ASSERT_TRUE(waitForRequests("/login", ++sent));
        EXPECT_FALSE(defaults().contains("phone"));
        EXPECT_TRUE(showing("验证码错误或已过期"));
        advance(1000);
    }
}

// A sign-in that succeeds: the home screen is pushed, the session and the phone saved,
// the registration id sent; the log carries neither the code nor the session.
TEST_F(SignInTest, SuccessfulSignIn) {
    push->setRegistrationID("reg-7f3a");
    const std::string id = service->addAdmittedCourier(kPhone.toStdString());
    service->service().updateCourier(id, [](service::Courier& c) { c.icon = "/img/icon/7.png"; });
    std::string code;
    signInAs(kPhone, &code);
    ASSERT_EQ(code.size(), 6u);
    ASSERT_TRUE(waitForSignInReply());
    ASSERT_TRUE(home()) << "a new home screen on top";
    EXPECT_EQ(Singletonbrko::shareSingletonbrko().icon, "/img/icon/7.png");
    advance(400);
    EXPECT_EQ(nav->viewControllers().size(), 2);
    EXPECT_EQ(nav->viewControllers().first(), screen) << "the sign-in screen stays underneath";
    EXPECT_EQ(Singletonbrko::shareSingletonbrko().phone, kPhone);
    EXPECT_EQ(defaults().stringForKey("phone"), kPhone);
    const QString session = defaults().stringForKey("cookie");
    EXPECT_FALSE(session.isEmpty()) << "the session cookie copied";

    ASSERT_TRUE(waitForRequests("/postman/pushid"));
    const auto pushId = service->requestsTo("/postman/pushid");
    ASSERT_EQ(pushId.size(), 1u);
    EXPECT_EQ(pushId[0].method, "POST");
    EXPECT_EQ(lastBody("/postman/pushid"), QJsonObject({{"pushId", "reg-7f3a"}}));
    EXPECT_EQ(service->courier(id).pushId, "reg-7f3a") << "sent within the new session";

    const QString log = platform::Log::captured().join('\n');
    EXPECT_TRUE(log.contains("/login")) << "requests are logged";
    // As a number of its own (it may well be part of the phone number).
    const QRegularExpression codeToken(
        QStringLiteral("(?<!\\d)%1(?!\\d)").arg(QString::fromStdString(code)));
    EXPECT_FALSE(log.contains(codeToken)) << "the SMS code " << code << " reached the log";
    EXPECT_FALSE(log.contains(session)) << "the session never reaches the log";
}

// Before the push client has registered there is no id to send.
TEST_F(SignInTest, NoRegistrationIdNoPushIdRequest) {
    service->addAdmittedCourier(kPhone.toStdString());
    signInAs(kPhone);
    ASSERT_TRUE(waitForSignInReply());
    ASSERT_TRUE(home());
    ASSERT_TRUE(waitFor(nothingInFlight));
    EXPECT_TRUE(service->requestsTo("/postman/pushid").empty());
}

// No sign-in reply within 30 s: the overlay goes and the screen says what the courier should
// know (a new code is needed), not a bare time-out. The request ends with the watchdog (every
// request ends on the app's clock), so a reply that would come later reaches nothing; the
// courier signs in with the next tap.
TEST_F(SignInTest, WatchdogTimeOutThenLateSuccess) {
    push->setRegistrationID("reg-late");
    const char* success =
        R"({"action":"login","state":0,"postman":{"id":"5","phone":"13800000001"}})";
    service->scriptHeld("/login", success);
    tap("loginButton");
    EXPECT_TRUE(overlayUp());
    // Held by the service before the clock moves on (else the next request would be held).
    ASSERT_TRUE(waitFor([&] { return service->requestsTo("/login").size() == 1; }));
    advance(29000);
    EXPECT_TRUE(overlayUp());
    advance(1000);
    ASSERT_TRUE(waitFor([&] { return !overlayUp(); }));
    EXPECT_NE(screen->warningView()->label()->text(), "请求超时，请检查网络");
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_TRUE(platform::Log::captured().contains("POST /login failed: timed out"));
    // The sign-in may have used the code up: the screen says a new code is needed.
    EXPECT_TRUE(showing(RegisterViewController::kNewCodeNeededText));
    advance(platform::ui::Toast::kLongMs);

    service->releaseHeld();
    ASSERT_TRUE(waitFor(nothingInFlight));
    EXPECT_EQ(nav->topViewController(), screen) << "the late reply reaches nothing";
    EXPECT_FALSE(defaults().contains("phone"));

    service->scriptJson("/login", success);
    tap("loginButton");
    ASSERT_TRUE(waitForRequests("/login", 2));
    ASSERT_TRUE(home());
    EXPECT_EQ(defaults().stringForKey("phone"), kPhone);
    EXPECT_TRUE(waitForRequests("/postman/pushid"));
}

// A failure answered at once (an HTTP error) ends the overlay and the watchdog at once: no
// time-out text follows for a request that was answered.
TEST_F(SignInTest, FailedSignInEndsItsOverlayAtOnce) {
    service->scriptStatus("/login", 502, "bad gateway");
    tap("loginButton");
    ASSERT_TRUE(waitForSignInReply());
    ASSERT_TRUE(waitFor([] { return platform::RequestManager::allInFlight() == 0; }));
    processEvents();
    EXPECT_FALSE(overlayUp());
    EXPECT_FALSE(screen->watchdog().isRunning());
    EXPECT_FALSE(defaults().contains("phone"));
    advance(30000);
    EXPECT_NE(screen->warningView()->label()->text(), "请求超时，请检查网络");
}

// Replies that carry no successful envelope — not an object, or an object without "state" —
// are failures for both requests of the screen: "/code" starts no countdown, and "/login"
// pushes no home screen, sends no registration id and leaves the stored phone alone.
TEST_F(SignInTest, RepliesWithoutASuccessfulEnvelopeAreFailures) {
    push->setRegistrationID("reg-env");
    const char* const bodies[] = {"[]", R"([{"state":0}])", "[1,2]", "{}",
                                  R"({"error":"bad gateway"})"};
    size_t sent = 0;
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        service->scriptJson("/code", body);
        type("registerPhoneNumber", kPhone);
        tap("getCodeButton");
        ASSERT_TRUE(waitForRequests("/code", sent + 1));
        EXPECT_FALSE(showing("已发送成功"));
        EXPECT_EQ(alpha(widget("getCodeButton")), 1.0) << "no countdown";
        advance(1000);

        defaults().setObject("phone", "13800009999");
        service->scriptJson("/login", body);
        type("registerVerificationCode", "123456");
        tap("loginButton");
        ASSERT_TRUE(waitForRequests("/login", ++sent));
        advance(1000);
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_EQ(defaults().stringForKey("phone"), QStringLiteral("13800009999"));
        EXPECT_TRUE(Singletonbrko::shareSingletonbrko().phone.isNull());
    }
    // Every reply has been handled (nothing in flight): none led to a registration id.
    EXPECT_TRUE(service->requestsTo("/postman/pushid").empty());
}

// Handing the push id over is the session's duty until the service answers it: refused with
// an HTTP error each time, it goes again 2, 4, 8, 16, 32 s later on the app's clock, then
// every minute; once the service holds it nothing is left to wake the app. A renewal of the
// registration during the session hands the new id over; the session's end stops the sending.
TEST_F(SignInTest, ThePushIdGoesAgainUntilTheServiceHoldsIt) {
    push->setRegistrationID("reg-again");
    const std::string id = service->addAdmittedCourier(kPhone.toStdString());
    service->scriptStatus("/postman/pushid", 503, "{}", false);
    signInAs(kPhone);
    ASSERT_TRUE(waitForSignInReply());
    ASSERT_TRUE(home());
    auto& binding = PushBinding::shared();
    const auto sent = [&] { return service->requestsTo("/postman/pushid").size(); };
    const auto refusedAgain = [&](size_t count) {
        return waitFor(
            [&] { return sent() == count && !binding.isSending() && binding.isWaitingToRetry(); });
    };
    ASSERT_TRUE(refusedAgain(1));
    size_t count = 1;
    for (qint64 delay : {2000, 4000, 8000, 16000, 32000, 60000, 60000}) {
        SCOPED_TRACE(delay);
        advance(delay - 1);
        ASSERT_TRUE(waitFor(nothingInFlight));
        EXPECT_EQ(sent(), count) << "sent again too soon";
        advance(1);
        ASSERT_TRUE(refusedAgain(++count));
    }
    EXPECT_TRUE(service->courier(id).pushId.empty());

    // The service answers: it holds the id, and no more is sent however long the app idles.
    service->clearScripts();
    advance(PushBinding::kLongestRetryMs);
    ASSERT_TRUE(waitFor([&] { return sent() == count + 1 && !binding.isSending(); }));
    EXPECT_EQ(service->courier(id).pushId, "reg-again");
    EXPECT_TRUE(binding.isHeld());
    EXPECT_FALSE(binding.isWaitingToRetry());
    advance(10 * PushBinding::kLongestRetryMs);
    ASSERT_TRUE(waitFor(nothingInFlight));
    EXPECT_EQ(sent(), count + 1);

    // A renewed registration goes as soon as it is usable.
    push->renewRegistration();
    push->simulateDidRegister("reg-renewed");
    ASSERT_TRUE(waitFor([&] { return sent() == count + 2 && !binding.isSending(); }));
    EXPECT_EQ(service->courier(id).pushId, "reg-renewed");

    // Unanswered when the session ends: nothing more goes.
    service->scriptStatus("/postman/pushid", 503, "{}", false);
    push->renewRegistration();
    push->simulateDidRegister("reg-late");
    ASSERT_TRUE(refusedAgain(count + 3));
    platform::Session::shared().end(QStringLiteral("sign-out"));
    EXPECT_FALSE(binding.isWaitingToRetry());
    advance(10 * PushBinding::kLongestRetryMs);
    ASSERT_TRUE(waitFor(nothingInFlight));
    EXPECT_EQ(sent(), count + 3);
    EXPECT_EQ(service->courier(id).pushId, "reg-renewed");
}
