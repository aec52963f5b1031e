// The code request and the resend countdown that the notification "code" drives.

#include <QLineEdit>

#include "SignInScreen.h"
#include "core/CodeRequest.h"
#include "platform/net/RequestManager.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/WarningView.h"

using platform::ui::alpha;
using platform::ui::WidgetTree;

namespace {

struct TypedPhone {
    const char* typed;
    const char* query;  // the query as it reaches the service
};

}  // namespace

class CodeRequestTest : public SignInScreenTest {
  protected:
    bool counting(RegisterViewController* s) const {
        return alpha(s->getCodeButton) == 0 && alpha(s->getTimeLeftLabel) == 1 &&
               alpha(s->timeDownLabel) == 1 && alpha(s->getTimeRightLabel) == 1;
    }
    bool idle(RegisterViewController* s) const {
        return alpha(s->getCodeButton) == 1 && alpha(s->getTimeLeftLabel) == 0 &&
               alpha(s->timeDownLabel) == 0 && alpha(s->getTimeRightLabel) == 0;
    }
};

// What is typed goes into the query as one value: "&" and "=" cannot add parameters, and
// an empty field sends "phone=" empty rather than "(null)".
TEST_F(CodeRequestTest, TypedNumberIsOneQueryValue) {
    const TypedPhone cases[] = {
        {"13800000001", "/code?phone=13800000001&type=0"},
        {"138&type=1", "/code?phone=138%26type%3D1&type=0"},
        {"1 3#8", "/code?phone=1%203%238&type=0"},
        {"", "/code?phone=&type=0"},
    };
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type("registerPhoneNumber", QString::fromUtf8(c.typed));
        tap("getCodeButton");
        ASSERT_TRUE(waitForRequests("/code", ++sent));
        const auto request = service->requestsTo("/code").back();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, c.query);
        EXPECT_EQ(request.query("phone"), c.typed);
        EXPECT_EQ(request.query("type"), "0");
        advance(60000);  // any countdown ends
    }
}

// A refused number: the server's message, no countdown, the overlay gone, the watchdog
// stopped (no time-out text later).
TEST_F(CodeRequestTest, RefusedNumberShowsServerMessage) {
    type("registerPhoneNumber", "12345");
    // The overlay is up in the turn of the tap, before any reply can be handled.
    ASSERT_TRUE(WidgetTree::tap(widget("getCodeButton")));
    EXPECT_TRUE(overlayUp());
    ASSERT_TRUE(waitForRequests("/code"));
    EXPECT_FALSE(overlayUp());
    EXPECT_TRUE(showing("手机号码格式不正确"));
    EXPECT_FALSE(showing("已发送成功"));
    EXPECT_TRUE(idle(screen));
    advance(1000);
    EXPECT_FALSE(showing("手机号码格式不正确"));
    advance(40000);
    EXPECT_EQ(alpha(screen->warningView()), 0);
    EXPECT_TRUE(screen->warningView()->label()->text().isEmpty());
}

// "result" true with a "state" that is not 0 shows both toasts and still counts down.
TEST_F(CodeRequestTest, SentButRefusedShowsBothToasts) {
    service->scriptJson("/code",
                        R"({"action":"code","result":true,"state":2,"msg":"发送过于频繁"})");
    type("registerPhoneNumber", "13800000001");
    tap("getCodeButton");
    ASSERT_TRUE(waitForRequests("/code"));
    EXPECT_TRUE(showing("已发送成功"));
    EXPECT_TRUE(showing("发送过于频繁"));
    EXPECT_TRUE(counting(screen));
}

// Every sign-in screen alive counts along, whichever screen asked: a second screen
// (as one left under a home screen) starts with the first one's code reply.
TEST_F(CodeRequestTest, CountdownSharedByEveryScreenObservingCode) {
    RegisterViewController other;
    other.loadViewIfNeeded();
    QStringList posts;
    QObject watcher;
    platform::NotificationCenter::defaultCenter().addObserver(
        &watcher, "code",
        [&](const platform::Notification& n) { posts << n.userInfo.value("code").toString(); });

    type("registerPhoneNumber", "13800000001");
    tap("getCodeButton");
    ASSERT_TRUE(waitForRequests("/code"));
    EXPECT_EQ(posts, QStringList{"code"});
    EXPECT_TRUE(showing("已发送成功"));

    for (RegisterViewController* s : {screen, &other}) {
        EXPECT_TRUE(counting(s));
        EXPECT_EQ(s->secondsCountDown(), 60);
        EXPECT_EQ(s->timeDownLabel->text(), "60");  // as laid out, until the first tick
    }
    EXPECT_EQ(widget("getCodeButton"), screen->getCodeButton);
    QString error;
    EXPECT_FALSE(WidgetTree::tap(screen->getCodeButton, &error)) << "a hidden button takes no tap";

    advance(1000);
    for (RegisterViewController* s : {screen, &other}) EXPECT_EQ(s->timeDownLabel->text(), "59");
    advance(58000);
    for (RegisterViewController* s : {screen, &other}) {
        EXPECT_EQ(s->timeDownLabel->text(), "1");
        EXPECT_TRUE(counting(s));
    }
    advance(1000);
    for (RegisterViewController* s : {screen, &other}) {
        EXPECT_TRUE(idle(s));
        EXPECT_FALSE(s->isCountingDown());
        EXPECT_EQ(s->getCodeButton->title(), "获取验证码");
    }
    // Asking again works once the button is back.
    tap("getCodeButton");
    ASSERT_TRUE(waitForRequests("/code", 2));
    EXPECT_TRUE(counting(screen));
}

// A receiver-code request elsewhere posts "code" too; a post while counting starts over.
TEST_F(CodeRequestTest, CodeFromAnotherScreenRestartsCountdown) {
    auto post = [] {
        platform::NotificationCenter::defaultCenter().post("code", {{"code", "code"}});
    };
    post();
    advance(20000);
    EXPECT_EQ(screen->timeDownLabel->text(), "40");
    post();
    advance(1000);
    EXPECT_EQ(screen->timeDownLabel->text(), "59");
    advance(59000);
    EXPECT_TRUE(idle(screen));
    EXPECT_EQ(platform::Clock::shared().isVirtual(), true);
    EXPECT_EQ(clock->pendingCount(), 0) << "no timer left behind";
}

// No answer: the overlay stays up until the request runs out of time after 30 s; then the code
// counts as sent (its countdown runs) and the screen says that it may have gone, never a bare
// time-out; a failure answered at once ends the overlay and the watchdog at once, and no
// time-out text follows.
TEST_F(CodeRequestTest, OnlyAnUnansweredRequestEndsWithTheTimeOutText) {
    struct Case {
        const char* name;
        std::function<void(LocalServiceFixture&)> script;
        bool answered;
    };
    const Case cases[] = {
        {"no answer", [](LocalServiceFixture& s) { s.scriptNoAnswer("/code"); }, false},
        {"server error", [](LocalServiceFixture& s) { s.scriptStatus("/code", 500, "oops"); },
         true},
        {"not json",
         [](LocalServiceFixture& s) {
             service::ScriptedReply reply;
             reply.contentType = "text/html";
             reply.body = "<html></html>";
             s.script("/code", reply);
         },
         true},
    };
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.script(*service);
        type("registerPhoneNumber", "13800000001");
        tap("getCodeButton");
        ASSERT_TRUE(waitFor([&] { return service->requestsTo("/code").size() == sent + 1; }));
        ++sent;
        if (c.answered) {
            // The failure reply has been handled (an unanswered one before it has run out of
            // time).
            ASSERT_TRUE(waitFor([&] {
                processEvents();
                return platform::RequestManager::allInFlight() == 0;
            }));
            processEvents();
            EXPECT_FALSE(overlayUp()) << "a failure answered at once ends the overlay";
            EXPECT_FALSE(screen->watchdog().isRunning());
            advance(30000);
            EXPECT_FALSE(screen->warningView()->isAnimating()) << "no time-out text";
            EXPECT_TRUE(idle(screen));
            continue;
        }
        EXPECT_TRUE(overlayUp());
        advance(29000);
        EXPECT_TRUE(overlayUp());
        EXPECT_EQ(alpha(screen->warningView()), 0);
        advance(1000);
        ASSERT_TRUE(waitFor([&] { return !overlayUp(); }));
        EXPECT_TRUE(showing(codes::kMaybeSentText));
        EXPECT_NE(screen->warningView()->label()->text(), "请求超时，请检查网络");
        // The code may have gone: it counts as sent, so its countdown runs.
        EXPECT_TRUE(counting(screen));
        advance(60000);
        EXPECT_TRUE(idle(screen));
    }
}
