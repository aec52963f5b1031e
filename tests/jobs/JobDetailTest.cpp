// The job detail against the local service: the card by the job's state, the pushed
// statuses (each scoped to its job when the push names one), replies that say nothing,
// the picture tap, continue, and cancelling with its pop-up and watchdog.

#include <QPointer>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QTest>

#include "JobsTestEnv.h"
#include "support/StatelessReplies.h"
#include "support/UnknownOutcome.h"
#include "core/BusinessOrderDetailHelper.h"
#include "core/RequestWatchdog.h"
#include "core/TaskReadBack.h"
#include "platform/dial/Dialler.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/settings/Settings.h"
#include "platform/share/ShareSheet.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/net/RequestManager.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/WarningView.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/BusinessOrderDetailsTableViewController.h"
#include "tasks/jobs/BusinessOrderDetailsCell.h"

using platform::ui::alpha;
using Detail = BusinessOrderDetailsTableViewController;

namespace {

const QString kConfirmed = QStringLiteral(
    "对方邀请您进行上门服务请致电客户服务完成后请客户点击按钮已完成,并对您的服务进行评价");

// What a card shows, to compare whole.
struct Card {
    QString title, text, picture;
    bool buttons;
    bool cancelShown;
    int rowHeight;
    bool operator==(const Card&) const = default;
};
void PrintTo(const Card& c, std::ostream* os) {
    *os << "{" << c.title.toStdString() << " | " << c.text.toStdString() << " | "
        << c.picture.toStdString() << " | buttons " << c.buttons << " | cancel " << c.cancelShown
        << " | row " << c.rowHeight << "}";
}

class JobDetailTest : public JobsTestEnv {
  protected:
    static Card card(Detail* d) {
        return {d->cell->businessChangeStateLabel->text(),
                d->cell->businessStateContentLabel->text(),
                d->cell->operationImageView->imageName(),
                alpha(d->cell->shareButton) == 1 && alpha(d->cell->continueButton) == 1,
                !d->cancelOrderItem->isHidden(),
                d->tableView->rowHeight()};
    }
    static void post(const char* name, const QString& jobId = QString()) {
        QVariantMap info;
        if (!jobId.isNull()) info.insert(QLatin1String(Detail::kJobIdKey), jobId);
        platform::NotificationCenter::defaultCenter().post(QLatin1String(name), info);
    }
    static bool logged(const QString& line) { return platform::Log::captured().contains(line); }
    void moveJob(const QString& id, const char* action) {
        ASSERT_EQ(service->service().moveJob(id.toStdString(), action, {}, false, false), "");
    }
};

const Card kBlank{"", "", "", false, true, 750};
const Card kWaiting{
    "抢单成功", "请致电客户, 详细咨询问题及已方报价", "zhidiankehu_btn@3x", false, true, 700};
const Card kConfirmedCard{"恭喜您", kConfirmed, "zhidiankehu_btn@3x", false, false, 700};

}  // namespace

TEST_F(JobDetailTest, CardByTheJobsState) {
    const struct {
        int state;
        Card shown;
    } cases[] = {
        {3, kWaiting},
        {4, kConfirmedCard},
        {5, {"恭喜您", "已完成此次订单, 本次收益88.50", "wancheng_icon@3x", true, false, 750}},
        // Over for this provider: cancelled, or open again for another provider.
        {-1, {"对不起", "客户已取消订单，此次服务已结束。", "fanhui_btn@3x", false, false, 750}},
        {2, {"对不起", "客户已重新匹配服务商点击按钮停单页面", "fanhui_btn@3x", false, false, 750}},
        {7, kBlank},  // another state: the card keeps what it showed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const QString id = addJob({{"state", c.state},
                                   {"pCategoryName", "家政服务"},
                                   {"categoryName", "深度保洁"},
                                   {"addr", "金水区经三路"},
                                   {"addr1", "3号院2单元"},
                                   {"phone", "13800000003"},
                                   {"remark", "请带清洁工具"},
                                   {"price", 88.5}});
        Detail* d = openDetail(id);
        EXPECT_EQ(d->title(), "订单详情");
        EXPECT_EQ(d->jobId(), id);
        EXPECT_EQ(card(d), c.shown);
        EXPECT_EQ(d->cell->businessInPcategoryNameLabel->text(), "家政服务");
        EXPECT_EQ(d->cell->businessCategoryNameLabel->text(), "深度保洁");
        EXPECT_EQ(d->cell->businessAddressLabel->text(), "金水区经三路3号院2单元");
        EXPECT_EQ(d->cell->businessContactPhoneLabel->text(), "13800000003");
        EXPECT_EQ(d->cell->businessRemarkLabel->text(), "请带清洁工具");
        EXPECT_EQ(d->cell->businessPriceLabel->text(), "￥ 88.50");
        if (const QString shots = qEnvironmentVariable("COURIER_SHOTS_DIR");
            !shots.isEmpty() && c.state <= 2)
            platform::ui::WidgetTree::saveScreenshot(
                window.get(), shots + (c.state < 0 ? QStringLiteral("/job-card-cancelled.png")
                                                   : QStringLiteral("/job-card-reopened.png")));
        popTop();
    }

    // Without a second address part the address stands alone; an empty one adds nothing.
    for (const QJsonValue addr1 : {QJsonValue(QJsonValue::Null), QJsonValue("")}) {
        Detail* d = openDetail(addJob({{"addr", "二七区大学路"}, {"addr1", addr1}}));
        EXPECT_EQ(d->cell->businessAddressLabel->text(), "二七区大学路");
        popTop();
    }
}

// Each status rewrites the card at once (no request) and hides the cancel button for good.
// A status that names a job reaches only that job's detail; one that names none reaches
// every live job detail.
TEST_F(JobDetailTest, PushedStatusesActOnTheirOwnJob) {
    const struct {
        const char* name;
        Card shown;  // from a waiting card
    } cases[] = {
        {"businessConfirm", {"恭喜您", kConfirmed, "zhidiankehu_btn@3x", false, false, 700}},
        {"businessChange",
         {"对不起", "客户已重新匹配服务商点击按钮停单页面", "fanhui_btn@3x", false, false, 700}},
        {"businessFinish",
         {"恭喜您", "已完成此次订单, 本次收益60.00", "wancheng_icon@3x", true, false, 700}},
        {"orderCancel",
         {"对不起", "客户已取消订单，此次服务已结束。", "fanhui_btn@3x", false, false, 700}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString first = addJob({{"price", 60}}), second = addJob({{"price", 60}});
        Detail* a = openDetail(first);
        Detail* b = openDetail(second);
        const size_t detailRequests = count(kDetail);

        post(c.name, second);
        EXPECT_EQ(card(a), kWaiting) << "a status of another job";
        EXPECT_EQ(card(b), c.shown);
        post(c.name, first);
        EXPECT_EQ(card(a), c.shown);
        processEvents();
        EXPECT_EQ(count(kDetail), detailRequests) << "the card is rewritten without a request";

        // No job named: every job detail alive.
        Detail* third = openDetail(addJob({{"price", 60}}));
        Detail* fourth = openDetail(addJob({{"price", 60}}));
        post(c.name);
        EXPECT_EQ(card(third), c.shown);
        EXPECT_EQ(card(fourth), c.shown);
        nav->popToViewController(root, false);
        processEvents();
    }
}

// A status that comes before the first reply counts: the card is rewritten at once (and
// the cancel button goes); the reply then draws the job's state. A finish that comes
// before the job is known waits for the job's own earnings instead of showing 0.00.
TEST_F(JobDetailTest, StatusBeforeTheFirstReply) {
    const QString confirmed = addJob({{"state", 4}});
    Detail* d = openDetail(confirmed, false);
    ASSERT_NE(d->cell, nullptr);
    ASSERT_FALSE(d->model.business) << "nothing handled after the push";
    post("businessConfirm", confirmed);
    EXPECT_EQ(d->cell->businessStateContentLabel->text(), kConfirmed);
    EXPECT_TRUE(d->cancelOrderItem->isHidden());
    settle();
    EXPECT_EQ(card(d), kConfirmedCard);
    popTop();

    const QString finished = addJob({{"state", 5}, {"price", 42}});
    d = openDetail(finished, false);
    post("businessFinish", finished);
    EXPECT_TRUE(d->cancelOrderItem->isHidden());
    EXPECT_NE(d->cell->businessStateContentLabel->text(), "已完成此次订单, 本次收益0.00");
    settle();
    EXPECT_EQ(d->cell->businessStateContentLabel->text(), "已完成此次订单, 本次收益42.00");
    EXPECT_EQ(alpha(d->cell->continueButton), 1);
}

// A refusal, a reply without a job and a failed request leave the card and the job held as
// they were: a later finish still shows the job's earnings.
TEST_F(JobDetailTest, RepliesWithoutTheJobChangeNothing) {
    const struct {
        const char* what;
        int status;
        const char* body;
    } cases[] = {
        {"refusal", 200, R"({"state":1,"msg":"服务不存在"})"},
        {"refusal with a blank job", 200, R"({"state":2,"msg":"请重新登录","business":{}})"},
        {"no job", 200, R"({"state":0})"},
        {"job not an object", 200, R"({"state":0,"business":"17"})"},
        {"server error", 500, R"({"state":0,"business":{"state":3}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString id = addJob({{"state", 4}, {"price", 75}});
        Detail* d = openDetail(id);
        ASSERT_EQ(card(d), kConfirmedCard);
        service->scriptStatus(kDetail, c.status, c.body);
        const size_t before = count(kDetail);
        coverAndUncover();
        ASSERT_EQ(count(kDetail), before + 1) << "each appearance asks again";
        EXPECT_EQ(card(d), kConfirmedCard);
        ASSERT_TRUE(d->model.business);
        EXPECT_EQ(d->model.business->price, 75);
        post("businessFinish", id);
        EXPECT_EQ(d->cell->businessStateContentLabel->text(), "已完成此次订单, 本次收益75.00");
        popTop();
    }
}

// A detail or a cancellation answered without an envelope that says so is a failure: the
// card keeps its job, and the job is not taken for cancelled (no "服务取消成功", no home
// screen) while it stays taken at the server; the warning says why.
TEST_F(JobDetailTest, RepliesWithoutAStateAreFailures) {
    const QString id = addJob({{"state", 4}, {"price", 75}});
    const QJsonObject finishedJob{
        {"business", QJsonObject{{"id", id}, {"state", 5}, {"price", 1}}}};
    for (const auto& c : statelessReplies(finishedJob)) {
        SCOPED_TRACE(c.what);
        Detail* d = openDetail(id);
        ASSERT_EQ(card(d), kConfirmedCard);
        service->scriptJson(kDetail, c.body);
        coverAndUncover();
        EXPECT_EQ(card(d), kConfirmedCard);
        ASSERT_TRUE(d->model.business);
        EXPECT_EQ(d->model.business->price, 75);
        popTop();
    }
    const QString taken = addJob({{"state", 3}});
    for (const auto& c : statelessReplies()) {
        SCOPED_TRACE(c.what);
        Detail* d = openDetail(taken);
        service->scriptJson(kCancel, c.body);
        const size_t before = count(kCancel);
        tap("rightBarButtonItem");
        tap("submitButton");
        settle();
        ASSERT_EQ(count(kCancel), before + 1);
        EXPECT_FALSE(showing("服务取消成功"));
        advance(400);
        EXPECT_EQ(nav->topViewController(), d) << "no home screen";
        EXPECT_FALSE(platform::ui::ProgressHUD::isShown(d->view()));
        EXPECT_EQ(d->warningView()->label()->text(),
                  c.msg.isEmpty() ? QString::fromUtf8(Detail::kCancelFailed) : c.msg);
        advance(2100);
        popTop();
    }
    EXPECT_EQ(service->service().job(taken.toStdString())->value("state").toInt(), 3);
}

// After "businessChange" the card shows the pushed state until the next appearance; then a
// reply in state 3, 4 or 5 draws that state, any other keeps the pushed texts. The cancel
// button never comes back.
TEST_F(JobDetailTest, PushedStateUntilTheNextAppearance) {
    const QString id = addJob({{"state", 3}});
    Detail* d = openDetail(id);
    post("businessChange", id);
    const Card changed{
        "对不起", "客户已重新匹配服务商点击按钮停单页面", "fanhui_btn@3x", false, false, 700};
    ASSERT_EQ(card(d), changed);

    // The job is open again (state 2): the pushed texts stay, the row follows the state.
    service->scriptJson(
        kDetail,
        QStringLiteral(R"({"state":0,"business":{"id":"%1","state":2}})").arg(id).toStdString());
    coverAndUncover();
    EXPECT_EQ(card(d), (Card{changed.title, changed.text, changed.picture, false, false, 750}));

    service->scriptJson(
        kDetail,
        QStringLiteral(R"({"state":0,"business":{"id":"%1","state":3}})").arg(id).toStdString());
    coverAndUncover();
    EXPECT_EQ(card(d), (Card{kWaiting.title, kWaiting.text, kWaiting.picture, false, false, 700}))
        << "state 3 again, the cancel button still hidden";
}

// The picture acts by what it shows: the call picture calls the customer, the return
// picture opens a fresh home screen, the finished picture does nothing. Continue opens a
// fresh home screen; nobody can go back to the detail from there, so it goes.
TEST_F(JobDetailTest, PictureTapAndContinue) {
    Detail* waiting = openDetail(addJob({{"state", 3}, {"phone", "13800000003"}}));
    tap(waiting->cell->operationImageView);
    EXPECT_EQ(platform::Dialler::dialled(), QStringList{"tel://13800000003"});
    EXPECT_EQ(nav->topViewController(), waiting);
    popTop();

    // A phone that is no number is never dialled.
    Detail* odd = openDetail(addJob({{"state", 4}, {"phone", "138 0000?x=1"}}));
    tap(odd->cell->operationImageView);
    EXPECT_EQ(platform::Dialler::dialled().size(), 1);
    popTop();

    const QString id = addJob({{"state", 5}});
    QPointer<Detail> d = openDetail(id);
    tap(d->cell->operationImageView);
    EXPECT_EQ(nav->topViewController(), d) << "the finished picture does nothing";

    tap("continueButton");
    advance(400);
    EXPECT_EQ(topClass(), "HomePageViewController");
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(nav->viewControllers().size(), 2);
    popTop();
    settle();

    QPointer<Detail> cancelled = openDetail(id);
    post("orderCancel", id);
    ASSERT_EQ(cancelled->cell->operationImageView->imageName(), "fanhui_btn@3x");
    tap(cancelled->cell->operationImageView);
    advance(400);
    EXPECT_EQ(topClass(), "HomePageViewController");
    EXPECT_TRUE(cancelled.isNull());
    EXPECT_EQ(nav->viewControllers().size(), 2);
    EXPECT_EQ(platform::Dialler::dialled().size(), 1);
}

// The finished job shares the service's page: title "Brisko", the service's words, the
// share picture and the web host's share page as a link; the result is only logged.
TEST_F(JobDetailTest, ShareTheServicesPage) {
    platform::Settings::shared().set("webBase", "http://web.example");
    Detail* d = openDetail(addJob({{"state", 5}}));
    Q_UNUSED(d);
    const struct {
        platform::ShareResult result;
        QString logged;
    } cases[] = {
        {{platform::ShareState::Success, platform::SharePlatform::WeChatSession, 0, ""},
         "分享成功"},
        {{platform::ShareState::Fail, platform::SharePlatform::QQFriend,
          platform::ShareSheet::kNotConnected, "not connected"},
         "分享失败,错误码:200101,错误描述:not connected"},
    };
    for (const auto& c : cases) {
        platform::ShareSheet::scriptNextResult(c.result);
        tap("shareButton");
        EXPECT_TRUE(logged(c.logged)) << c.logged.toStdString();
    }
    const auto offered = platform::ShareSheet::offered();
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0].title, "Brisko");
    EXPECT_EQ(offered[0].text,
              "懒人神器，帮你送、帮你取、帮你买，同城60分钟送达！随时随地，随叫随到。");
    EXPECT_EQ(offered[0].url, QUrl("http://web.example/views/webview/share.html"));
    EXPECT_EQ(offered[0].mediaType, 2);
    EXPECT_FALSE(offered[0].image.isNull());
}

// "取消" and a tap on the cover close the pop-up and send nothing; "提交" sends the reason
// as it stands ("输入取消理由" when untouched); an accepted cancellation says so and opens a
// fresh home screen.
TEST_F(JobDetailTest, CancelAccepted) {
    const QString id = addJob({{"state", 3}});
    Detail* d = openDetail(id);
    tap("rightBarButtonItem");
    ASSERT_EQ(platform::ui::CustomAlertView::presented(window.get()).size(), 1);
    EXPECT_EQ(d->viewE->size(), QSize(250, 200));
    EXPECT_EQ(d->textView->toPlainText(), "输入取消理由");
    tap("cancelButton1");
    EXPECT_TRUE(platform::ui::CustomAlertView::presented(window.get()).isEmpty());

    tap("rightBarButtonItem");
    auto* cover = platform::ui::CustomAlertView::presented(window.get()).value(0);
    ASSERT_NE(cover, nullptr);
    QTest::mouseClick(cover, Qt::LeftButton, {}, QPoint(5, 5));
    processEvents();
    EXPECT_TRUE(platform::ui::CustomAlertView::presented(window.get()).isEmpty());

    tap("rightBarButtonItem");
    // The overlay is read in the turn of the tap, before a quick reply can hide it.
    ASSERT_TRUE(tapWithoutEvents(window.get(), "submitButton"));
    EXPECT_TRUE(platform::ui::ProgressHUD::isShown(d->view()));
    settle();
    EXPECT_EQ(count(kCancel), 1u);
    EXPECT_EQ(lastBody(kCancel), (QJsonObject{{"id", id}, {"reason", "输入取消理由"}}));
    EXPECT_TRUE(showing("服务取消成功"));
    EXPECT_FALSE(platform::ui::ProgressHUD::isShown(d->view()));
    // A fresh home screen; the detail, which nobody can go back to, goes with its watchdog.
    QPointer<Detail> gone = d;
    advance(400);
    EXPECT_EQ(topClass(), "HomePageViewController");
    EXPECT_EQ(service->service().job(id.toStdString())->value("state").toInt(), -1);
    EXPECT_TRUE(gone.isNull());
    advance(30000);
    EXPECT_FALSE(showing("请求超时，请检查网络"));
}

// A refused cancellation shows the server's text in the warning view (150 x 40); the
// screen stays and the reason typed is still there at the next opening.
TEST_F(JobDetailTest, CancelRefusedKeepsTheReason) {
    const QString id = addJob({{"state", 3}});
    Detail* d = openDetail(id);
    moveJob(id, "confirm");  // the customer confirmed meanwhile: the service refuses
    tap("rightBarButtonItem");
    ASSERT_TRUE(platform::ui::WidgetTree::typeText(d->textView, QStringLiteral("临时有事")));
    tap("submitButton");
    settle();
    EXPECT_EQ(lastBody(kCancel).value("reason").toString(), "临时有事");
    EXPECT_EQ(nav->topViewController(), d);
    EXPECT_EQ(d->warningView()->label()->text(), "客户已确认的服务无法取消");
    EXPECT_EQ(d->warningView()->size(), QSize(150, 40));
    EXPECT_EQ(d->warningView()->label()->size(), QSize(200, 40));
    EXPECT_EQ(d->warningView()->y(), 667 / 2 - 50);
    advance(1000);
    EXPECT_GT(alpha(d->warningView()), 0);
    advance(1100);
    EXPECT_EQ(alpha(d->warningView()), 0);

    tap("rightBarButtonItem");
    EXPECT_EQ(d->textView->toPlainText(), "临时有事");
}

// The cancel's reply is logged as the log shows any reply: its keys and state, none of the
// people's data it may carry.
TEST_F(JobDetailTest, TheCancelsReplyIsLoggedWithoutItsPeople) {
    const QString id = addJob({{"state", 3}});
    openDetail(id);
    service->scriptJson(kCancel, R"({"state":1,"msg":"无法取消","business":{"id":"7",)"
                                 R"("userName":"王小明","userPhone":"13712345678",)"
                                 R"("address":"德化街9号楼1单元301"}})");
    tap("rightBarButtonItem");
    tap("submitButton");
    settle();
    ASSERT_EQ(count(kCancel), 1u);
    EXPECT_TRUE(
        logged(QStringLiteral(
                   R"(job cancel: {"business":{"address":<text, 12>,"id":%1,"userName":<text, 3>,)"
                   R"("userPhone":<text, 11>},"msg":"无法取消","state":1})")
                   .arg(platform::Log::shownField("id", "7"))))
        << platform::Log::captured().join('\n').toStdString();
    const QString log = platform::Log::captured().join('\n');
    for (const char* datum : {"王小明", "德化街"})
        EXPECT_FALSE(log.contains(QString::fromUtf8(datum))) << datum;
    advance(2100);
}

// No answer: 30 s after the request it is given up; the cancel may have been carried out, so
// the job is read again under the overlay, which goes once the job is read: still taken, the
// time-out text shows.
TEST_F(JobDetailTest, CancelTimesOut) {
    const QString id = addJob({{"state", 3}});
    Detail* d = openDetail(id);
    service->scriptNoAnswer(kCancel);
    tap("rightBarButtonItem");
    tap("submitButton");
    ASSERT_TRUE(waitFor([&] { return count(kCancel) == 1; }));
    EXPECT_TRUE(platform::ui::ProgressHUD::isShown(d->view()));
    advance(29000);
    EXPECT_TRUE(platform::ui::ProgressHUD::isShown(d->view()));
    EXPECT_EQ(alpha(d->warningView()), 0);
    advance(1000);
    ASSERT_TRUE(waitFor([&] { return !platform::ui::ProgressHUD::isShown(d->view()); }))
        << "the job read again ends the overlay";
    EXPECT_EQ(d->warningView()->label()->text(), QString::fromUtf8(RequestWatchdog::kTimeOutText));
    advance(500);
    EXPECT_GT(alpha(d->warningView()), 0);
    EXPECT_EQ(nav->topViewController(), d);
}

// A cancel carried out whose answer is lost, or comes after the app's time limit: the job read
// again is cancelled (-1, with its reason), so the cancel went through and is shown as an
// accepted one ("服务取消成功", a fresh home screen); no second cancel goes meanwhile, and
// never "客户已确认的服务无法取消". A job that cannot be read says that nobody can tell.
TEST_F(JobDetailTest, ACancelWhoseOutcomeIsUnknownShowsTheJobAsTheServiceHoldsIt) {
    const struct {
        const char* name;
        bool lost;      // else answered after the app's time limit
        bool readable;  // the job read again
    } cases[] = {
        {"answer lost", true, true},
        {"answered late", false, true},
        {"answer lost, job not read", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = addJob({{"state", 3}});
        QPointer<Detail> d = openDetail(id);
        service->script(kCancel, unknown_outcome::carriedOut(c.lost));
        if (c.readable)
            service->script(kDetail, unknown_outcome::heldReadBack());
        else
            service->scriptStatus(kDetail, 502);
        const size_t cancels = count(kCancel), details = count(kDetail);
        tap("rightBarButtonItem");
        ASSERT_TRUE(platform::ui::WidgetTree::typeText(d->textView, QStringLiteral("临时有事")));
        tap("submitButton");
        ASSERT_TRUE(waitFor([&] {
            return service->service().job(id.toStdString())->value("state").toInt() == -1;
        }));
        if (!c.lost) advance(platform::RequestManager::kTimeoutMs);
        ASSERT_TRUE(waitFor([&] { return count(kDetail) == details + 1; }));
        if (c.readable) {
            EXPECT_TRUE(platform::ui::ProgressHUD::isShown(d->view()));
            d->cancelOrderBtn1();  // no second cancel while the job is read
            EXPECT_TRUE(platform::ui::CustomAlertView::presented(window.get()).isEmpty());
            service->releaseHeld();
        }
        settle();
        EXPECT_EQ(count(kCancel), cancels + 1);
        EXPECT_EQ(service->service().job(id.toStdString())->value("cancelReason").toString(),
                  "临时有事");
        EXPECT_FALSE(showing("客户已确认的服务无法取消"));
        if (c.readable) {
            EXPECT_TRUE(showing("服务取消成功"));
            advance(400);
            EXPECT_EQ(topClass(), "HomePageViewController");
            EXPECT_TRUE(d.isNull()) << "the detail goes as after an accepted cancel";
        } else {
            ASSERT_FALSE(d.isNull());
            EXPECT_EQ(nav->topViewController(), d.data());
            EXPECT_FALSE(platform::ui::ProgressHUD::isShown(d->view()));
            EXPECT_TRUE(showing(QString::fromUtf8(taskread::kNotKnownText)));
        }
        service->clearScripts();
        advance(35000);  // toasts and warnings gone
        nav->setViewControllers({root});
        settle();
    }
}

// A cancel carried out whose answer comes after the app's time limit, the job unreadable
// meanwhile: while it is unanswered the overlay and the watchdog are up and no second cancel
// can be asked for; given up, the screen says plainly that nobody can tell. The next 提交 reads
// the job first and sends nothing: unreadable still, the words come again; readable, the
// cancel the service holds shows as an accepted one.
TEST_F(JobDetailTest, ACancelWhoseOutcomeStaysUnknownIsReadBeforeItCanGoAgain) {
    const QString id = addJob({{"state", 3}});
    QPointer<Detail> d = openDetail(id);
    const QString notKnown = QString::fromUtf8(taskread::kNotKnownText);
    auto closeAlerts = [&] {
        for (auto* a : platform::ui::AlertController::presentedAlerts(window.get()))
            a->dismissWithClickedButtonIndex(0, false);
        settle();
    };
    auto submitAgain = [&] {
        const size_t details = count(kDetail);
        tap("rightBarButtonItem");
        tap("submitButton");
        ASSERT_TRUE(waitFor([&] { return count(kDetail) == details + 1; }));
        settle();
    };
    service->script(kCancel, unknown_outcome::carriedOut(false));
    service->scriptStatus(kDetail, 502, "{}", false);
    const size_t details = count(kDetail);
    tap("rightBarButtonItem");
    tap("submitButton");
    ASSERT_TRUE(waitFor(
        [&] { return service->service().job(id.toStdString())->value("state").toInt() == -1; }));
    EXPECT_TRUE(platform::ui::ProgressHUD::isShown(d->view()));
    EXPECT_TRUE(d->watchdog().isRunning());
    d->cancelOrderBtn1();  // unanswered: no second cancel
    EXPECT_TRUE(platform::ui::CustomAlertView::presented(window.get()).isEmpty());
    advance(platform::RequestManager::kTimeoutMs);
    ASSERT_TRUE(waitFor([&] { return count(kDetail) == details + 1; }));
    settle();
    EXPECT_FALSE(platform::ui::ProgressHUD::isShown(d->view()));
    EXPECT_TRUE(showing(notKnown));
    closeAlerts();

    ASSERT_NO_FATAL_FAILURE(submitAgain());
    EXPECT_TRUE(showing(notKnown)) << "unreadable still";
    EXPECT_EQ(nav->topViewController(), d.data());
    closeAlerts();

    service->clearScripts();
    ASSERT_NO_FATAL_FAILURE(submitAgain());
    EXPECT_EQ(count(kCancel), 1u);
    EXPECT_TRUE(showing("服务取消成功"));
    advance(400);
    EXPECT_EQ(topClass(), "HomePageViewController");
}

// A cancellation answered at once with a failure (an HTTP 500) ends the overlay and the
// watchdog at once: no time-out text follows a request that was answered.
TEST_F(JobDetailTest, ACancelFailureEndsItsOverlayAtOnce) {
    const QString id = addJob({{"state", 3}});
    Detail* d = openDetail(id);
    service->scriptStatus(kCancel, 500, R"({"state":500,"msg":"服务器内部错误"})");
    tap("rightBarButtonItem");
    tap("submitButton");
    ASSERT_TRUE(waitFor([&] { return count(kCancel) == 1; }));
    ASSERT_TRUE(waitFor([] { return platform::RequestManager::allInFlight() == 0; }));
    processEvents();
    EXPECT_FALSE(platform::ui::ProgressHUD::isShown(d->view()));
    EXPECT_FALSE(d->watchdog().isRunning());
    advance(31000);
    EXPECT_NE(d->warningView()->label()->text(), QString::fromUtf8(RequestWatchdog::kTimeOutText));
    EXPECT_EQ(nav->topViewController(), d);
}

// A detail under another one keeps the job it was opened for, though the holder names the
// newer job: coming back into view it loads its own job, and it cancels its own job.
TEST_F(JobDetailTest, AnEarlierDetailKeepsItsJob) {
    const QString first = addJob({{"categoryName", "月嫂"}}), second = addJob();
    Detail* a = openDetail(first);
    openDetail(second);
    popTop();
    settle();
    EXPECT_EQ(QString::fromStdString(service->requestsTo(kDetail).back().target),
              "/business/detail?id=" + first);
    EXPECT_EQ(a->cell->businessCategoryNameLabel->text(), "月嫂");
    EXPECT_EQ(BusinessOrderDetailHelper::manager().businessId, second);
    tap("rightBarButtonItem");
    tap("submitButton");
    settle();
    EXPECT_EQ(lastBody(kCancel).value("id").toString(), first);
}

// A detail asked before the customer's confirmation and answered after it tells the job as
// it was: it does not draw the waiting card over the pushed status; the detail is asked
// again and shows the job as it is now.
TEST_F(JobDetailTest, ADetailAskedBeforeAPushedStatusDoesNotDrawOverIt) {
    const QString id = addJob({{"state", 3}});
    service->scriptHeld(
        kDetail,
        QStringLiteral(R"({"state":0,"business":{"id":"%1","state":3}})").arg(id).toStdString());
    Detail* d = openDetail(id, false);
    ASSERT_TRUE(waitFor([&] { return count(kDetail) == 1; }));
    moveJob(id, "confirm");
    post("businessConfirm", id);
    ASSERT_EQ(d->cell->businessStateContentLabel->text(), kConfirmed);
    service->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return count(kDetail) == 2; }));
    settle();
    EXPECT_EQ(card(d), kConfirmedCard);
}
