// The task screen's frame: the bottom title and its taps, the cancel pop-up, the receiver
// code with its shared countdown, and the delivery confirmation.

#include "TaskScreenEnv.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include "core/CodeRequest.h"
#include "core/OrderDetailHelper.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/notify/NotificationScope.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"
#include "platform/ui/WarningView.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/NowWorkTableViewController.h"
#include "tasks/WorkDetailsViewController.h"

using platform::ui::alpha;

namespace {

class TaskFrameTest : public TaskScreenEnv {
  protected:
    // Shows the frame again (a screen pushed over it and popped), so its title is redone.
    void reappear() {
        nav->pushViewController(new platform::ui::ViewController, false);
        nav->popViewControllerAnimated(false);
        processEvents();
    }
    // Names posted on the default centre, with whether they came from the frame's scope.
    void record(const QStringList& names) {
        for (const QString& n : names)
            platform::NotificationCenter::defaultCenter().addObserver(
                &recorder, n, [this](const platform::Notification& note) {
                    posted << note.name + (note.sender == frame->scope() ? "@frame" : "");
                    topAtPost << nav->topViewController()->metaObject()->className();
                });
    }
    QObject recorder;
    QStringList posted;
    QList<QByteArray> topAtPost;  // the class of the top screen at each post
};

TEST_F(TaskFrameTest, BottomTitleFollowsTheTaskOnEveryAppearance) {
    const struct {
        bool arrived;  // PostmanArriveAt set ("" counts as set)
        const char* arriveAt;
        qint64 state, type;
        const char* title;  // "" : unchanged
    } cases[] = {
        {false, nullptr, 3, 1, "已到达取货地点"},
        {false, nullptr, 5, 2, "已到达取货地点"},
        {true, "", 3, 1, "已取货"},
        {true, "2026-06-14 12:00:00", 3, 3, "已取货"},
        {true, "2026-06-14 12:00:00", 3, 2, "已采购"},
        {true, "2026-06-14 12:00:00", 3, 7, ""},
        {true, "", 4, 9, "已送达"},
        {true, "2026-06-14 12:00:00", 5, 1, "继续接单"},
        {true, "2026-06-14 12:00:00", 6, 1, ""},
        {true, "2026-06-14 12:00:00", 2, 1, ""},
    };
    grabOrder();
    openTask();
    EXPECT_EQ(title(), "已到达取货地点");
    EXPECT_EQ(frame->title(), "任务详情");
    // The task's state as the screen's own record has it (the order read again at each
    // appearance tells nothing here, so the record stays as set).
    service->scriptStatus("/order/detailWithPostman", 502, "{}", false);
    auto& t = frame->nowWorkVC()->record();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        frame->NowWorkTotalButton->setTitle("未变");
        t.PostmanArriveAt = c.arrived ? QString::fromUtf8(c.arriveAt) : QString();
        t.orderState = c.state;
        t.orderType = c.type;
        reappear();
        EXPECT_EQ(title(), *c.title ? QString::fromUtf8(c.title) : QString("未变"));
    }
}

TEST_F(TaskFrameTest, ATapActsByTheTitleItReads) {
    grabOrder();
    openTask();
    record({"FinishArrive", "HasBeenPurchasing", "imageClear"});
    const struct {
        const char* title;
        QStringList posted;
        bool codePopUp, homePushed;
    } cases[] = {
        {"已到达取货地点", {"FinishArrive@frame"}, false, false},
        {"已取货", {"HasBeenPurchasing@frame"}, false, false},
        {"已采购", {"HasBeenPurchasing@frame"}, false, false},
        {"已送达", {}, true, false},
        {"其他", {}, false, false},
        {"继续接单", {"imageClear@frame"}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        posted.clear();
        topAtPost.clear();
        frame->CanceltapClick();
        frame->NowWorkTotalButton->setTitle(QString::fromUtf8(c.title));
        ASSERT_TRUE(tap("NowWorkTotalButton"));
        EXPECT_EQ(posted, c.posted);
        // What the page did with it (the arrival's reply and toast) is over before the next.
        settle();
        advance(1000);
        if (c.homePushed) break;
        EXPECT_EQ(alpha(frame->maskingView) == 1 && alpha(frame->VerificationCodePopUpView) == 1,
                  c.codePopUp);
        EXPECT_EQ(nav->topViewController(), frame.data());
    }
    // "imageClear" went out while the frame was on top; the home screen came after, over it.
    ASSERT_EQ(topAtPost.size(), 1);
    EXPECT_EQ(topAtPost[0], "WorkDetailsViewController");
    EXPECT_EQ(nav->topViewController()->metaObject()->className(),
              QByteArray("HomePageViewController"));
    // Nobody can go back from a home screen: the finished frame goes, the root stays.
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(nav->viewControllers().size(), 2);
}

TEST_F(TaskFrameTest, CancelPopUpSendsTheReasonAndHandlesEachReply) {
    const QJsonObject order = grabOrder();
    openTask();
    ASSERT_TRUE(tap("rightBarButtonItem"));
    ASSERT_TRUE(frame->alert2 && frame->alert2->isOpen());
    // The penalty text with its three red ranges: the points, the credit, the bracket.
    const QString html = frame->cancelOrderRemindLabel->text();
    QStringList red;
    for (qsizetype at = html.indexOf("<span"); at >= 0; at = html.indexOf("<span", at + 1))
        red << html.mid(html.indexOf('>', at) + 1,
                        html.indexOf("</span>", at) - html.indexOf('>', at) - 1);
    EXPECT_EQ(red, (QStringList{"10", "1", "(信用值低于1点将无法接单及提现)"}));
    EXPECT_TRUE(html.contains("font-style:italic") && html.contains("font-weight:bold"));

    // "取消" closes it and sends nothing; the content survives for the next time.
    ASSERT_TRUE(tap("cancelButton1"));
    processEvents();
    EXPECT_FALSE(frame->alert2 && frame->alert2->isOpen());
    ASSERT_TRUE(frame->viewE);
    EXPECT_TRUE(service->requestsTo("/postman/order/cancel").empty());

    // Refused: the message in the warning view for 2 s.
    service->scriptJson("/postman/order/cancel", R"({"state":1,"msg":"订单已取货"})");
    ASSERT_TRUE(tap("rightBarButtonItem"));
    // The overlay is read in the turn of the tap, before a quick refusal can hide it.
    ASSERT_TRUE(tapWithoutEvents(window.get(), "submitButton"));
    EXPECT_TRUE(platform::ui::ProgressHUD::isShown(frame->view()));
    ASSERT_TRUE(waitSent("/postman/order/cancel"));
    settle();
    EXPECT_EQ(lastBody("/postman/order/cancel"),
              (QJsonObject{{"id", order.value("id")}, {"reason", "输入取消理由"}}));
    EXPECT_FALSE(platform::ui::ProgressHUD::isShown(frame->view()));
    EXPECT_EQ(frame->warningView()->label()->text(), "订单已取货");
    advance(1000);
    EXPECT_GT(alpha(frame->warningView()), 0);
    advance(1000);
    EXPECT_EQ(alpha(frame->warningView()), 0);
    advance(30000);
    EXPECT_EQ(frame->warningView()->label()->text(), "订单已取货") << "the watchdog was stopped";

    // No answer: 30 s after sending it is given up; the cancel may have been carried out, so
    // the order is read again under the overlay, which goes once it is read: still the
    // courier's, the time-out text.
    service->scriptNoAnswer("/postman/order/cancel");
    ASSERT_TRUE(tap("rightBarButtonItem"));
    ASSERT_TRUE(waitFor([&] { return frame->textView->isVisible(); }));
    ASSERT_TRUE(platform::ui::WidgetTree::typeText(frame->textView, "客户不要了"));
    ASSERT_TRUE(tap("submitButton"));
    ASSERT_TRUE(waitSent("/postman/order/cancel", 2));
    advance(29000);
    EXPECT_TRUE(platform::ui::ProgressHUD::isShown(frame->view()));
    advance(1000);
    ASSERT_TRUE(waitFor([&] { return !platform::ui::ProgressHUD::isShown(frame->view()); }))
        << "the order read again ends the overlay";
    EXPECT_EQ(frame->warningView()->label()->text(), "请求超时，请检查网络");
    EXPECT_EQ(lastBody("/postman/order/cancel").value("reason"), "客户不要了");

    // Accepted: "取消成功" and a home screen over the frame; the frame, which nobody can go
    // back to, goes once the home screen is in view; the order is open again.
    service->clearScripts();
    ASSERT_TRUE(tap("rightBarButtonItem"));
    ASSERT_TRUE(tap("submitButton"));
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() != frame; }));
    EXPECT_TRUE(alertTitles().contains("取消成功"));
    EXPECT_EQ(nav->topViewController()->metaObject()->className(),
              QByteArray("HomePageViewController"));
    advance(400);
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(nav->viewControllers().size(), 2);
    EXPECT_EQ(service->service()
                  .order(order.value("id").toString().toStdString())
                  ->value("state")
                  .toInt(),
              2);
}

TEST_F(TaskFrameTest, ReceiverCodeCountdownIsTheOrdersAndRestartsOnEachOfItsCodes) {
    const QJsonObject order = grabOrder({{"state", 4}, {"arriveAt", "2026-06-14 11:00:00"}});
    openTask();
    EXPECT_EQ(title(), "已送达");
    ASSERT_TRUE(tap("NowWorkTotalButton"));
    EXPECT_EQ(frame->codeRemindLabel->text().contains("请客户使用收件人号码: "), true);
    EXPECT_EQ(platform::ui::WidgetTree::text(frame->codeRemindLabel),
              "请客户使用收件人号码: " + order.value("phone").toString());
    EXPECT_TRUE(frame->codeRemindLabel->text().contains("rgb(103,184,244)"));

    ASSERT_TRUE(tap("getCodeButton"));
    ASSERT_TRUE(waitSent("/code"));
    settle();
    EXPECT_EQ(service->requestsTo("/code").back().target,
              "/code?phone=" + order.value("phone").toString().toStdString() + "&type=1");
    EXPECT_EQ(alpha(frame->getCodeButton), 0);
    EXPECT_EQ(alpha(frame->timeDownLabel), 1);
    EXPECT_EQ(alpha(frame->bottomLabel), 1);
    EXPECT_EQ(alpha(frame->verificationCodeActivityIndicatorView), 1);
    advance(1000);
    EXPECT_EQ(frame->timeDownLabel->text(), "59");
    advance(20000);
    EXPECT_EQ(frame->timeDownLabel->text(), "39");
    // Another screen's code (the sign-in's, another order's) leaves the count as it runs; a
    // code for this order's receiver restarts it at 60.
    platform::NotificationCenter::defaultCenter().post("code", {{"code", "code"}});
    codes::postSent(QStringLiteral("another order"));
    advance(1000);
    EXPECT_EQ(frame->timeDownLabel->text(), "38");
    codes::postSent(frame->task().OrderId);
    advance(1000);
    EXPECT_EQ(frame->timeDownLabel->text(), "59");
    advance(58000);
    EXPECT_EQ(frame->timeDownLabel->text(), "1");
    EXPECT_EQ(alpha(frame->getCodeButton), 0);
    advance(1000);
    EXPECT_EQ(alpha(frame->getCodeButton), 1);
    EXPECT_EQ(frame->getCodeButton->title(), "获取验证码");
    EXPECT_EQ(alpha(frame->timeDownLabel), 0);
    EXPECT_FALSE(frame->isCountingDown());

    // A refused code request: its message, no countdown.
    service->scriptJson("/code", R"({"state":1,"result":false,"msg":"发送太频繁"})");
    ASSERT_TRUE(tap("getCodeButton"));
    ASSERT_TRUE(waitSent("/code", 2));
    settle();
    EXPECT_TRUE(alertTitles().contains("发送太频繁"));
    EXPECT_FALSE(frame->isCountingDown());
    advance(1000);

    // No receiver number: nothing is sent and the courier is told.
    frame->nowWorkVC()->record().receiverPhone = QString();
    ASSERT_TRUE(tap("getCodeButton"));
    EXPECT_TRUE(alertTitles().contains("该订单没有收件人号码"));
    advance(1000);
    settle();
    EXPECT_EQ(service->requestsTo("/code").size(), 2u);
}

TEST_F(TaskFrameTest, DeliveryConfirmationTakesOnlyTheReceiversCode) {
    const QJsonObject order = grabOrder({{"state", 4}, {"arriveAt", "2026-06-14 11:00:00"}});
    openTask();
    const std::string receiver = order.value("phone").toString().toStdString();
    ASSERT_TRUE(tap("NowWorkTotalButton"));
    ASSERT_TRUE(tap("getCodeButton"));
    ASSERT_TRUE(waitSent("/code"));
    settle();
    const std::string code = service->codeFor(receiver, 1);
    ASSERT_EQ(code.size(), 6u);

    // Typed and cleared again: empty, nothing sent.
    ASSERT_TRUE(platform::ui::WidgetTree::typeText(frame->getVerificationCodeTextField, "12"));
    frame->getVerificationCodeTextField->clear();
    ASSERT_TRUE(tap("certainButton"));
    EXPECT_TRUE(alertTitles().contains("请输入验证码"));
    advance(1000);

    // A wrong code: the service's message, the pop-up stays, the title too.
    const std::string wrong = code == "000000" ? "111111" : "000000";
    ASSERT_TRUE(platform::ui::WidgetTree::typeText(frame->getVerificationCodeTextField,
                                                   QString::fromStdString(wrong)));
    ASSERT_TRUE(tap("certainButton"));
    ASSERT_TRUE(waitSent("/postman/order/sendto"));
    settle();
    EXPECT_TRUE(alertTitles().contains("验证码错误或已过期"));
    EXPECT_EQ(alpha(frame->maskingView), 1);
    EXPECT_EQ(title(), "已送达");
    advance(1000);

    // The right one: finished, "继续接单", the page fetches the detail and shows state 5.
    ASSERT_TRUE(platform::ui::WidgetTree::typeText(frame->getVerificationCodeTextField,
                                                   QString::fromStdString(code)));
    ASSERT_TRUE(tap("certainButton"));
    ASSERT_TRUE(waitSent("/postman/order/sendto", 2));
    EXPECT_EQ(
        lastBody("/postman/order/sendto"),
        (QJsonObject{
            {"id", order.value("id")}, {"dev", "0"}, {"code", QString::fromStdString(code)}}));
    ASSERT_TRUE(waitFor([&] { return title() == "继续接单"; }));
    EXPECT_TRUE(alertTitles().contains("订单已完成"));
    EXPECT_EQ(alpha(frame->maskingView), 0);
    ASSERT_TRUE(waitFor([&] { return OrderDetailHelper::shareOrderDefault().orderState == 5; }));
    settle();
    const auto& t = OrderDetailHelper::shareOrderDefault();
    const auto stored = *service->service().order(order.value("id").toString().toStdString());
    EXPECT_EQ(stored.value("state").toInt(), 5);
    EXPECT_EQ(t.arriveTime, stored.value("sendAt").toString());
    EXPECT_EQ(t.creatOrderTime, stored.value("catchAt").toString());
    EXPECT_DOUBLE_EQ(t.postmanLucre, stored.value("lucre").toDouble());
    EXPECT_EQ(frame->nowWorkVC()->card(), NowWorkTableViewController::Card::Finish);
    EXPECT_TRUE(frame->cancelOrderItem->isHidden());
}

}  // namespace
