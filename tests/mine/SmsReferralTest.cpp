// The SMS tab of the QR referral page against the local service: the request, the result
// alert and the warning by the reply's `result` and `state`, the watchdog of a request
// that fails, and what the service does with a referral.

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include "MineTestEnv.h"
#include "centre/RecommendController.h"
#include "centre/SMSView.h"
#include "core/RequestScreen.h"
#include "core/ChangeList.h"
#include "core/SessionCookie.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/WarningView.h"
#include "ReferralBook.h"

using platform::ui::AlertController;
using platform::ui::ProgressHUD;

namespace {

class SmsReferralTest : public MineTestEnv {
  protected:
    SMSView* openSmsTab() {
        signInCourier();
        page = open<RecommendController>();
        tap("SMSButton");
        return page->smsView;
    }
    void send(const QString& phone) {
        type("textField", phone);
        tap("sendButton");
        settle();
    }
    // The text the warning view is showing, "" when it shows none.
    QString warning() const {
        auto* view = page->smsView->warningView;
        return view->isAnimating() ? view->label()->text() : QString();
    }
    AlertController* alert() const {
        const auto alerts = AlertController::presentedAlerts(window.get());
        return alerts.isEmpty() ? nullptr : alerts.last();
    }
    RecommendController* page = nullptr;
};

// One reply, one outcome: the success alert only when `result` and the "state" both say so;
// any other reply is the warning alone, with the reply's message or, when it brings none,
// "推荐失败，请重试". The overlay goes and the session is saved either way.
TEST_F(SmsReferralTest, ResultAlertAndWarningFollowTheReply) {
    SMSView* sms = openSmsTab();
    const struct {
        const char* reply;
        bool alert;
        const char* warning;
    } cases[] = {
        {R"({"result":true,"state":0,"action":"refer"})", true, ""},
        {R"({"result":false,"state":1,"msg":"该手机号码已注册"})", false, "该手机号码已注册"},
        {R"({"result":true,"state":1,"msg":"今日推荐已达上限"})", false, "今日推荐已达上限"},
        {R"({"result":true})", false, "推荐失败，请重试"},
        {R"({"result":true,"msg":"系统错误"})", false, "系统错误"},
        {R"({"result":true,"state":"ok"})", false, "推荐失败，请重试"},
        {R"({"state":0})", false, "推荐失败，请重试"},
        {R"({"result":false,"state":1,"msg":""})", false, "推荐失败，请重试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        platform::UserDefaults::standard().removeObjectForKey(SessionCookie::kDefaultsKey);
        service->scriptJson("/refer/phone", c.reply);
        send(QStringLiteral("13800000001"));
        EXPECT_FALSE(ProgressHUD::isShown(sms));
        EXPECT_FALSE(sms->watchdog.isRunning());
        EXPECT_EQ(warning(), QString::fromUtf8(c.warning));
        EXPECT_FALSE(SessionCookie::saved().isEmpty());
        AlertController* shown = alert();
        ASSERT_EQ(shown != nullptr, c.alert);
        if (shown) {
            EXPECT_EQ(shown->title(), QString::fromUtf8("注意"));
            EXPECT_EQ(shown->message(), QString::fromUtf8("推荐成功!"));
            EXPECT_EQ(shown->actionTitles(),
                      QStringList({QString::fromUtf8("退出"), QString::fromUtf8("确定")}));
            tap("alertAction1");
            EXPECT_EQ(alert(), nullptr) << "either button only closes it";
        }
        advance(2500);  // the warning has faded
    }
}

// The number goes into the query as typed but percent-encoded; an empty field sends an
// empty value. Against the service: a new number is referred once, a courier's number or a
// repeat is refused with its message.
TEST_F(SmsReferralTest, NumbersGoAsTypedAndTheServiceReferredEachOnce) {
    openSmsTab();
    const struct {
        const char* typed;
        const char* query;
        const char* warning;  // "" with the success alert
    } cases[] = {
        {"13800000002", "/refer/phone?phone=13800000002", ""},
        {"13800000002", "/refer/phone?phone=13800000002", "该手机号码已被推荐"},
        {"13912345678", "/refer/phone?phone=13912345678", "该手机号码已注册"},
        {"", "/refer/phone?phone=", "请输入推荐的手机号码"},
        {"138 0000&x=1", "/refer/phone?phone=138%200000%26x%3D1", "手机号码格式不正确"},
    };
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        send(QString::fromUtf8(c.typed));
        waitForRequests("/refer/phone", ++sent);
        settle();
        EXPECT_EQ(lastTarget("/refer/phone"), c.query);
        EXPECT_EQ(warning(), QString::fromUtf8(c.warning));
        const bool alerted = alert() != nullptr;
        EXPECT_EQ(alerted, *c.warning == '\0');
        if (alerted) tap("alertAction0");
        advance(2500);
    }
    ASSERT_EQ(service->service().referrals().referrals().size(), 1u);
    EXPECT_EQ(service->service().referrals().referrals()[0].phone, "13800000002");
    EXPECT_EQ(service->service().referrals().referrals()[0].referrer, courierId);
    // The field keeps the number after a send.
    EXPECT_EQ(page->smsView->textField->text(), QStringLiteral("138 0000&x=1"));
}

// A failed request hides the overlay at once and shows nothing; the watchdog stops, so no
// time-out text follows. A request never answered ends after 30 s with words that say its
// outcome cannot be known.
// The session is saved on the failure too.
TEST_F(SmsReferralTest, AFailedRequestEndsItsOverlayAtOnce) {
    SMSView* sms = openSmsTab();
    service->scriptStatus("/refer/phone", 500, "oops");
    send(QStringLiteral("13800000003"));
    EXPECT_FALSE(ProgressHUD::isShown(sms));
    EXPECT_FALSE(sms->watchdog.isRunning());
    // Refused by its status: it was not made, and the page says the request failed.
    EXPECT_EQ(warning(), QString::fromUtf8(RequestScreen::kRequestFailed));
    EXPECT_EQ(alert(), nullptr);
    EXPECT_FALSE(SessionCookie::saved().isEmpty());
    advance(30000);
    EXPECT_EQ(warning(), QString());

    service->scriptNoAnswer("/refer/phone");
    const size_t sent = service->requestsTo("/refer/phone").size();
    type("textField", QStringLiteral("13800000003"));
    tap("sendButton");
    waitForRequests("/refer/phone", sent + 1);
    EXPECT_TRUE(ProgressHUD::isShown(sms));
    advance(29000);
    EXPECT_TRUE(ProgressHUD::isShown(sms));
    // A second referral waits for the first one's end.
    sms->sendPhoneNumber();
    EXPECT_EQ(service->requestsTo("/refer/phone").size(), sent + 1);
    advance(1000);
    EXPECT_FALSE(ProgressHUD::isShown(sms));
    // The service may have recorded it, and nothing can be read to tell: the page says so
    // plainly rather than only "time-out".
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), QString::fromUtf8(changes::kReferUnknownText));
    EXPECT_EQ(warning(), QString());
}

// The field is emptied when editing begins; return ends editing.
TEST_F(SmsReferralTest, EditingStartsEmpty) {
    SMSView* sms = openSmsTab();
    sms->textField->setText(QStringLiteral("13800000004"));
    QFocusEvent focusIn(QEvent::FocusIn);
    QCoreApplication::sendEvent(sms->textField, &focusIn);
    EXPECT_EQ(sms->textField->text(), QString());
    EXPECT_EQ(sms->textField->placeholderText(), QString::fromUtf8("请输入推荐的手机号码"));
    EXPECT_TRUE(sms->textFieldShouldReturn());
}

}  // namespace
