// The circle and second buttons against the local service: status checks, going on and
// off duty, grabs and refusals by kind, the holders and the task screen after a grab.

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "support/LocalServiceFixture.h"
#include "OffersTestEnv.h"
#include "core/BusinessOrderDetailHelper.h"
#include "core/OrderDetailHelper.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "platform/net/RequestManager.h"
#include "platform/settings/Settings.h"
#include "platform/speech/FakeSpeechBackend.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/BatchOrderDetailListViewController.h"
#include "tasks/BusinessOrderDetailsTableViewController.h"
#include "tasks/WorkDetailsViewController.h"
#include "support/UnknownOutcome.h"

using namespace offers;

namespace {

// Each test gets its own local service, and the apiBase setting points at it, so every request the
// screen sends is recorded there and can be scripted.
class DutyGrabTest : public OffersTestEnv {
  protected:
    void SetUp() override {
        OffersTestEnv::SetUp();
        svc = std::make_unique<LocalServiceFixture>();
        // An ASSERT in SetUp skips the test body if the service did not start.
        ASSERT_TRUE(svc->started());
        platform::Settings::shared().set("apiBase", QString::fromStdString(svc->baseUrl()));
    }
    // The environment's stacks are cleared before the service is destroyed, and the base TearDown
    // runs last.
    void TearDown() override {
        stacks.clear();
        svc.reset();
        OffersTestEnv::TearDown();
    }

    // A signed-in courier of `type` on duty, and its home screen listening.
    OfferHome* courierHome(qint64 type, int state = 3) {
        // Couriers of type 1 get one phone number and all others another. state 3 is the on-duty
        // state (setOnDuty(state == 3)), and 2 is used below for off duty.
        courierId =
            svc->addAdmittedCourier(type == 1 ? "13900000001" : "13800000001", state, int(type));
        // The session cookie is rebuilt from this courier's sign-in, so later requests are made as
        // this courier.
        SessionCookie::rebuild(QString::fromStdString(svc->signIn(courierId)));
        OfferHome* home = makeHome();
        home->setOnDuty(state == 3);
        home->courierType = type;
        home->courierState = state;
        return home;
    }
    // Adds the order to the service and returns its record. The pushed offer then matches an order
    // the service holds and can hand out on a grab.
    QJsonObject offerOrder(const QJsonObject& fields = {{"type", 1}}) {
        return svc->service().addOrder(fields);
    }

    // Counts the requests recorded for a path. waitSent waits until at least n have arrived and
    // returns false if the wait gives up.
    size_t sent(const std::string& path) const { return svc->requestsTo(path).size(); }
    bool waitSent(const std::string& path, size_t n) {
        return waitFor([&] { return sent(path) >= n; });
    }
    // A body that is not a JSON object parses to an empty QJsonObject, which then fails the
    // equality checks.
    static QJsonObject bodyOf(const service::RecordedRequest& r) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
    }
    // The screen has three request managers. managerCatch carries grabs, manager2 carries duty
    // changes and manager carries refusals. inFlight counts each one's open requests.
    static int catches(OfferHome* h) { return h->surface.managerCatch()->inFlight(); }
    static int duties(OfferHome* h) { return h->surface.manager2()->inFlight(); }
    static int refusals(OfferHome* h) { return h->surface.manager()->inFlight(); }
    // Returns true once no grab, duty or refusal request is open. Tests call it so late replies
    // cannot leak into the next case.
    bool settle(OfferHome* h) {
        return waitFor([h] { return catches(h) == 0 && duties(h) == 0 && refusals(h) == 0; });
    }
    // Advances 400 ms before reading the top controller's class name. It returns an empty string
    // when the stack has no top controller.
    QString topScreen(OfferHome* home) {
        advance(400);
        auto* top = home->navigationController()->topViewController();
        return top ? QString::fromLatin1(top->metaObject()->className()) : QString();
    }
    // Counts controllers of the named class on the navigation stack. Used to check that a task
    // screen opened exactly once.
    int screensOf(OfferHome* home, const char* className) {
        int n = 0;
        for (auto* vc : home->navigationController()->viewControllers())
            if (QLatin1String(vc->metaObject()->className()) == QLatin1String(className)) ++n;
        return n;
    }

    std::unique_ptr<LocalServiceFixture> svc;
    std::string courierId;
};

}  // namespace

TEST_F(DutyGrabTest, StatusChecksOfTheCircleButtonInTheirOrder) {
    // circle holds either a title to set, a digit (an offer sent, then the circle set to that
    // countdown digit), or "offer" (an offer sent and still being spoken).
    struct Case {
        const char* name;
        QString status;
        const char* circle;  // "offer": an announced offer still spoken
        const char* toast;   // "" for none
        bool withdrawn, grabs, goesOnDuty;
    };
    // A status line of a courier cleared to work, so none of the blocking checks applies.
    const QString today = QStringLiteral("今日完成订单2,赚取30.00元");
    // Unsubmitted, failed or under-review couriers get a toast and no request. Dismissed or
    // cancelled couriers off duty still send the duty request after the toast, but with an offer
    // spoken nothing happens. A working courier grabs from an offer or countdown, goes on duty
    // from 开始接单, and does nothing while listening.
    const Case cases[] = {
        {"not submitted, off duty", kStatusNotSubmitted, "开始接单", "跑客未认证", false, false,
         false},
        {"failed review, spoken offer", kFailedReviewText, "offer", "跑客未认证", true, false,
         false},
        {"under review, spoken offer", kStatusUnderReview, "offer", "跑客身份信息正在审核", true,
         false, false},
        {"under review, counting", kStatusUnderReview, "3", "跑客身份信息正在审核", false, false,
         false},
        {"under review, off duty", kStatusUnderReview, "开始接单", "跑客身份信息正在审核", false,
         false, false},
        {"dismissed, off duty", kStatusDismissed, "开始接单", "您已被解聘", false, false, true},
        {"dismissed, spoken offer", kStatusDismissed, "offer", "您已被解聘", false, false, false},
        {"cancelled, off duty", kStatusCancelled, "开始接单", "您已被注销", false, false, true},
        {"today, listening", today, "听单中", "", false, false, false},
        {"today, off duty", today, "开始接单", "", false, false, true},
        {"today, spoken offer", today, "offer", "", false, true, false},
        {"today, counting", today, "1", "", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OfferHome* home = makeHome();
        home->courierType = 0;
        home->setOnDuty(true);
        home->setStatus(c.status);
        const bool spokenOffer = QLatin1String(c.circle) == QLatin1String("offer");
        // toInt gives 0 for titles such as 开始接单, so only the digit rows and the offer rows push an
        // offer first.
        if (spokenOffer || QString::fromUtf8(c.circle).toInt() > 0) {
            sendCustom("ordernew", orderRecord(1, {{"id", "C1"}}));
            if (!spokenOffer) home->circleButton->setText(QString::fromUtf8(c.circle));
        } else {
            home->circleButton->setText(QString::fromUtf8(c.circle));
        }
        // changeButton is the circle button's action, called directly so the checks run in their
        // order without a click.
        home->duty->changeButton();
        EXPECT_EQ(home->toasts, *c.toast ? QStringList{QString::fromUtf8(c.toast)} : QStringList{});
        // A withdrawn offer leaves the start title, no card, presenter mark 1 and no speech.
        if (c.withdrawn) {
            EXPECT_EQ(home->circle(), kTitleStart);
            EXPECT_FALSE(home->cardShown());
            EXPECT_EQ(home->presenter->mark, 1);
            EXPECT_FALSE(platform::SpeechSynthesizer::shared().isSpeaking());
        }
        EXPECT_EQ(catches(home), c.grabs ? 1 : 0);
        EXPECT_EQ(duties(home), c.goesOnDuty ? 1 : 0);
        // Settling and clearing the stacks keep one row's replies and screens out of the next row.
        settle(home);
        stacks.clear();
    }
}

// The list-badge count comes from the shared order holder. 0 hides the badge, 1 to 10 are shown as
// numbers, and 11 or more shows 10+.
TEST_F(DutyGrabTest, GoingOnDutyWaitsForTheServer) {
    struct Case {
        qint64 homeListState;
        bool badgeShown;
        const char* badge;
    } const cases[] = {{0, false, ""}, {1, true, "1"}, {10, true, "10"}, {11, true, "10+"}};
    // An off-duty (state 2) courier, so each tap sends a request to go on duty.
    OfferHome* home = courierHome(0, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.homeListState);
        OrderDetailHelper::shareOrderDefault().homeListState = c.homeListState;
        home->setOnDuty(false);
        home->setStatus(QStringLiteral("今日完成订单0,赚取0.00元"));
        home->duty->changeButton();
        // The circle changes only when the server replies, not on the tap.
        EXPECT_EQ(home->circle(), kTitleStart);  // not before the reply
        ASSERT_TRUE(waitFor([home] { return home->circle() == kTitleListening; }));
        // Going on duty sends work 1 in the body; going off duty sends 2.
        EXPECT_EQ(bodyOf(svc->requestsTo("/postman/setup").back()), (QJsonObject{{"work", 1}}));
        EXPECT_EQ(spoken().last(), QStringLiteral("开工成功,可以接单了"));
        EXPECT_EQ(platform::ui::alpha(home->stopWorkButton), 1.0);
        EXPECT_EQ(platform::ui::alpha(home->ListButton), 1.0);
        EXPECT_EQ(platform::ui::alpha(home->listRemindLabel), c.badgeShown ? 1.0 : 0.0);
        if (c.badgeShown) EXPECT_EQ(home->listRemindLabel->text(), QString::fromUtf8(c.badge));
        EXPECT_EQ(home->second(), kTitleStopWork);
    }

    // A refused request says the service's words, as every change does.
    svc->scriptJson("/postman/setup", R"({"state":1,"msg":"您还未通过审核,无法接单"})");
    home->setOnDuty(false);
    home->duty->changeButton();
    ASSERT_TRUE(settle(home));
    EXPECT_EQ(home->circle(), kTitleStart);
    EXPECT_EQ(home->toasts, QStringList{"您还未通过审核,无法接单"});
    EXPECT_EQ(platform::ui::alpha(home->stopWorkButton), 0.0);
}

TEST_F(DutyGrabTest, GrabByKindFillsTheHolderAndOpensTheTaskScreen) {
    // Values of an earlier task that a batch grab leaves alone.
    auto& task = OrderDetailHelper::shareOrderDefault();
    task.orderType = 2;
    task.orderStartLatitude = 1.5;
    task.PostmanArriveAt = "2026-06-01 10:00:00";
    task.receiverPhone = "13999999999";

    {
        SCOPED_TRACE("errand order");
        OfferHome* home = courierHome(0);
        // Sub-kind 3 with mileage 4.5, so the holder's mileage and type can be told apart from the
        // presets.
        const QJsonObject order = offerOrder({{"type", 3}, {"mileage", 4.5}});
        sendCustom("ordernew", order);
        // Tapping during the speech stops it at once, before the reply.
        home->circleButton->click();
        EXPECT_FALSE(platform::SpeechSynthesizer::shared().isSpeaking());
        ASSERT_TRUE(waitSent("/postman/order/catch", 1));
        ASSERT_TRUE(settle(home));
        const auto request = svc->requestsTo("/postman/order/catch").back();
        EXPECT_EQ(request.method, "POST");
        // An errand grab is a POST with the id in a JSON body. Batch and job grabs send the id in
        // the query instead.
        EXPECT_EQ(bodyOf(request), (QJsonObject{{"id", order.value("id")}}));
        EXPECT_EQ(home->toasts, QStringList{"抢单成功"});
        EXPECT_EQ(topScreen(home), "WorkDetailsViewController");
        EXPECT_EQ(task.OrderId, order.value("id").toString());
        // After a grab the holder's orderState is 3, and the arrival time left by the earlier task
        // is cleared.
        EXPECT_EQ(task.orderState, 3);
        EXPECT_TRUE(task.PostmanArriveAt.isEmpty());
        EXPECT_EQ(task.orderType, 3);
        EXPECT_DOUBLE_EQ(task.orderStartLatitude, order.value("startLatitude").toDouble());
        EXPECT_DOUBLE_EQ(task.orderStartLongitude, order.value("startLongitude").toDouble());
        EXPECT_DOUBLE_EQ(task.orderEndLatitude, order.value("endLatitude").toDouble());
        EXPECT_DOUBLE_EQ(task.orderEndLongitude, order.value("endLongitude").toDouble());
        EXPECT_DOUBLE_EQ(task.orderMilleage, 4.5);
        EXPECT_EQ(task.receiverPhone, order.value("phone").toString());
        EXPECT_EQ(task.senderPhone, order.value("fromPhone").toString());
        EXPECT_EQ(home->circle(), kTitleListening);
        EXPECT_EQ(home->second(), kTitleStopWork);
        EXPECT_FALSE(home->cardShown());
        EXPECT_EQ(home->presenter->mark, 1);
        // The home and its screens are dropped, so the next section starts from an empty stack.
        stacks.clear();
    }
    {
        SCOPED_TRACE("batch");
        // The presets are restored because the errand grab above overwrote them. The batch section
        // then runs against a fresh service.
        task.orderType = 2;
        task.orderStartLatitude = 1.5;
        svc.reset();
        svc = std::make_unique<LocalServiceFixture>();
        platform::Settings::shared().set("apiBase", QString::fromStdString(svc->baseUrl()));
        OfferHome* home = courierHome(0);
        const QJsonObject batch = svc->service().addBatch({{"type", 2}, {"cnt", 2}});
        sendCustom("batchnew", batch);
        finishSpeech();
        // After the speech the countdown runs, and the grab made 2 s into it must stop it.
        advance(2000);  // grabbed during the countdown
        home->circleButton->click();
        ASSERT_TRUE(waitSent("/postman/order/batch/catch", 1));
        ASSERT_TRUE(settle(home));
        EXPECT_EQ(svc->requestsTo("/postman/order/batch/catch").back().target,
                  "/postman/order/batch/catch?id=" + batch.value("id").toString().toStdString());
        EXPECT_EQ(topScreen(home), "BatchOrderDetailListViewController");
        EXPECT_EQ(task.OrderId, batch.value("id").toString());
        EXPECT_EQ(task.orderState, 3);
        EXPECT_EQ(task.orderType, 2);  // untouched
        EXPECT_EQ(task.orderStartLatitude, 1.5);
        EXPECT_FALSE(home->presenter->countdown().isRunning());
        EXPECT_EQ(home->circle(), kTitleListening);
        stacks.clear();
    }
    {
        // The job section reuses the batch section's service with a provider courier (type 1). The
        // job arrives as a remote notification through the intake.
        SCOPED_TRACE("local-service job");
        OfferHome* home = courierHome(1);
        const QJsonObject job = svc->service().addJob({{"price", 60}});
        // CmdAction is set to ordernew both before and after the job notification, so the grab
        // cannot depend on what that field says.
        Singletonbrko::shareSingletonbrko().CmdAction = "ordernew";
        home->intake->addNSNotification(remoteNotification("businessnew", job));
        Singletonbrko::shareSingletonbrko().CmdAction =
            "ordernew";  // providers grab the job whatever it says
        home->circleButton->click();
        ASSERT_TRUE(waitSent("/postman/business/catch", 1));
        ASSERT_TRUE(settle(home));
        EXPECT_EQ(svc->requestsTo("/postman/business/catch").back().target,
                  "/postman/business/catch?id=" + job.value("id").toString().toStdString());
        EXPECT_EQ(topScreen(home), "BusinessOrderDetailsTableViewController");
        EXPECT_EQ(BusinessOrderDetailHelper::manager().businessId, job.value("id").toString());
    }
}

// An errand courier (type 0) tapping grab on a job sends nothing. The speech stops, but the card
// and the grab title stay.
TEST_F(DutyGrabTest, AnErrandCourierCannotGrabAJob) {
    OfferHome* home = courierHome(0);
    sendCustom("businessnew", jobRecord());
    home->circleButton->click();
    EXPECT_EQ(catches(home), 0);
    EXPECT_FALSE(platform::SpeechSynthesizer::shared().isSpeaking());
    EXPECT_EQ(home->circle(), kTitleGrab);
    EXPECT_TRUE(home->cardShown());
    // Speech stopped silently: no countdown either.
    advance(20000);
    EXPECT_EQ(home->circle(), kTitleGrab);
}

TEST_F(DutyGrabTest, GrabRefusedByTheServerReturnsToListening) {
    OfferHome* home = courierHome(0);
    // A catch reply with state 1: its msg becomes the toast, the offer closes and the screen goes
    // back to listening without a task screen.
    svc->scriptJson("/postman/order/catch", R"({"state":1,"msg":"订单已被抢"})");
    sendCustom("ordernew", offerOrder());
    finishSpeech();
    advance(1000);
    home->circleButton->click();
    ASSERT_TRUE(waitFor([home] { return !home->toasts.isEmpty(); }));
    EXPECT_EQ(home->toasts, QStringList{"订单已被抢"});
    EXPECT_EQ(home->circle(), kTitleListening);
    EXPECT_EQ(home->second(), kTitleStopWork);
    EXPECT_FALSE(home->cardShown());
    EXPECT_EQ(home->presenter->mark, 1);
    EXPECT_EQ(topScreen(home), "OfferHome");
}

TEST_F(DutyGrabTest, ASecondTapSendsNothingUntilTheGrabsOutcomeIsKnown) {
    OfferHome* home = courierHome(0);
    const QJsonObject order = offerOrder();
    sendCustom("ordernew", order);
    // The catch is left unanswered, so the first tap's request stays open. The second tap right
    // after it must not add another.
    svc->scriptNoAnswer("/postman/order/catch");
    home->circleButton->click();
    home->circleButton->click();
    EXPECT_EQ(catches(home), 1);
    ASSERT_TRUE(waitSent("/postman/order/catch", 1));
    // At 14999 ms the grab is still open and a tap sends nothing. One more millisecond reaches the
    // 15 s limit.
    advance(14999);
    home->circleButton->click();
    EXPECT_EQ(catches(home), 1);
    advance(1);  // given up after 15 s: the courier's orders are read before he grabs again
    // The tap after the limit reads the courier's orders instead of sending a catch. The service
    // gave him nothing, so the offer stays open.
    home->circleButton->click();
    ASSERT_TRUE(waitFor([home] { return catches(home) == 0; }));
    EXPECT_EQ(svc->requestsTo("/postman/order/catch").size(), 1u);
    EXPECT_EQ(home->circle(), kTitleGrab);  // not his: the offer stays open
    // Only now does a second catch go out. It ends in listening with exactly one task screen.
    home->circleButton->click();
    ASSERT_TRUE(waitSent("/postman/order/catch", 2));
    ASSERT_TRUE(waitFor([home] { return home->circle() == kTitleListening; }));
    EXPECT_EQ(screensOf(home, "WorkDetailsViewController"), 1);
}

TEST_F(DutyGrabTest, AGrabGivenUpAndReadAgainOpensOneTaskScreenWhateverComesLate) {
    OfferHome* home = courierHome(0);
    sendCustom("ordernew", offerOrder());
    // The service gives the courier the order; its answer comes only after the app gave the
    // grab up and read his orders again.
    svc->script("/postman/order/catch", unknown_outcome::heldReadBack());
    home->circleButton->click();
    ASSERT_TRUE(waitSent("/postman/order/catch", 1));
    advance(15000);
    // This tap falls while the outcome is being read. The success toast then comes from the
    // read-back, not from the catch reply.
    home->circleButton->click();  // the outcome is being read: nothing is sent
    ASSERT_TRUE(waitFor([home] { return home->toasts.count("抢单成功") == 1; }));
    // The late catch answer arrives after success has been shown. It must open no second task
    // screen and no second toast.
    svc->releaseHeld();
    ASSERT_TRUE(settle(home));
    advance(400);
    EXPECT_EQ(svc->requestsTo("/postman/order/catch").size(), 1u);
    EXPECT_EQ(screensOf(home, "WorkDetailsViewController"), 1);
    EXPECT_EQ(home->toasts.count("抢单成功"), 1);
}

TEST_F(DutyGrabTest, AGrabThatFailsWithoutAReplyLeavesTheOfferOpen) {
    OfferHome* home = courierHome(0);
    sendCustom("ordernew", offerOrder());
    // A 500 reply carries no answer from the service, so the offer stays open with no toast and
    // the grab is no longer in flight.
    svc->scriptStatus("/postman/order/catch", 500, "{}");
    home->circleButton->click();
    ASSERT_TRUE(settle(home));
    EXPECT_EQ(home->circle(), kTitleGrab);
    EXPECT_TRUE(home->cardShown());
    EXPECT_TRUE(home->toasts.isEmpty());
    // Because the first grab has ended, this tap sends a fresh catch.
    home->circleButton->click();  // not in flight any more
    EXPECT_EQ(catches(home), 1);
    settle(home);
}

// Characters that would split the query or start a fragment are percent-encoded, so J9&state=5 #
// is sent as J9%26state%3D5%20%23.
TEST_F(DutyGrabTest, IdsInQueriesAreEncoded) {
    OfferHome* home = courierHome(1);
    svc->scriptJson("/postman/business/catch", R"({"state":1,"msg":"服务不存在"})");
    sendCustom("businessnew", jobRecord({{"id", "J9&state=5 #"}}));
    home->circleButton->click();
    ASSERT_TRUE(waitSent("/postman/business/catch", 1));
    EXPECT_EQ(svc->requestsTo("/postman/business/catch").back().target,
              "/postman/business/catch?id=J9%26state%3D5%20%23");
    settle(home);
}

// Orders and batches are refused by POST with the id in the body. A provider refuses a job by GET
// with the id in the query. An errand courier refusing a job sends nothing.
TEST_F(DutyGrabTest, RefusalByKind) {
    struct Case {
        const char* name;
        qint64 courierType;
        const char* offer;
        const char* method;
        const char* path;
        const char* expectedId;  // "" when nothing is sent
    } const cases[] = {
        {"errand order", 0, "ordernew", "POST", "/postman/order/refuse", "41"},
        {"batch", 0, "batchnew", "POST", "/postman/order/refuse", "B7"},
        {"job by a provider", 1, "businessnew", "GET", "/postman/business/refuse", "J9"},
        {"job by an errand courier", 0, "businessnew", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        svc->clearRequests();
        svc->scriptJson("/postman/order/refuse", R"({"state":0})");
        // The job refusal is answered after a 200 ms delay. The order refusal is scripted to
        // succeed.
        svc->scriptDelay("/postman/business/refuse", 200, R"({"state":0})");
        OfferHome* home = makeHome();
        home->setOnDuty(true);
        home->courierType = c.courierType;
        const QString kind = QString::fromUtf8(c.offer);
        sendCustom(kind, kind == "ordernew"   ? orderRecord(1)
                         : kind == "batchnew" ? batchRecord(1)
                                              : jobRecord());
        // The speech is finished and 1 s of the countdown has passed, so the circle shows 5 in the
        // case that sends nothing.
        finishSpeech();
        advance(1000);
        home->stopWorkButton->click();
        EXPECT_EQ(home->presenter->mark, 1);
        // With nothing sent, the countdown keeps running and the second button shows the refuse
        // title.
        if (!*c.expectedId) {
            EXPECT_EQ(refusals(home), 0);
            EXPECT_EQ(home->circle(), QStringLiteral("5"));
            EXPECT_EQ(home->second(), kTitleRefuse);
            EXPECT_TRUE(home->presenter->countdown().isRunning());
            stacks.clear();
            continue;
        }
        // At once: listening, countdown stopped; the card stays until the reply.
        EXPECT_EQ(refusals(home), 1);
        EXPECT_EQ(home->circle(), kTitleListening);
        EXPECT_EQ(home->second(), kTitleStopWork);
        EXPECT_FALSE(home->presenter->countdown().isRunning());
        EXPECT_TRUE(home->cardShown());
        ASSERT_TRUE(waitFor([home] { return !home->toasts.isEmpty(); }));
        EXPECT_EQ(home->toasts, QStringList{"拒绝成功"});
        EXPECT_FALSE(home->cardShown());
        const auto request = svc->requestsTo(c.path).back();
        EXPECT_EQ(request.method, c.method);
        // POST refusals carry the id in the body; the GET refusal carries it in the query.
        if (QLatin1String(c.method) == QLatin1String("POST"))
            EXPECT_EQ(bodyOf(request), (QJsonObject{{"id", QString::fromUtf8(c.expectedId)}}));
        else
            EXPECT_EQ(request.target, std::string(c.path) + "?id=" + c.expectedId);
        // Ten seconds later the circle still reads listening, so the stopped countdown did not
        // start again.
        advance(10000);
        EXPECT_EQ(home->circle(), kTitleListening);
        stacks.clear();
    }
}

TEST_F(DutyGrabTest, RefusalRefusedByTheServerShowsItsMessage) {
    OfferHome* home = courierHome(0);
    // The server refusing the refusal shows its msg, and the card and speech are still withdrawn.
    svc->scriptJson("/postman/order/refuse", R"({"state":1,"msg":"订单不存在"})");
    sendCustom("ordernew", orderRecord(2));
    home->stopWorkButton->click();
    ASSERT_TRUE(waitFor([home] { return !home->toasts.isEmpty(); }));
    EXPECT_EQ(home->toasts, QStringList{"订单不存在"});
    EXPECT_FALSE(home->cardShown());
    EXPECT_FALSE(platform::SpeechSynthesizer::shared().isSpeaking());
}

TEST_F(DutyGrabTest, GoingOffDutySendsFirstAndActsOnTheReply) {
    OfferHome* home = courierHome(0);
    // The reply is delayed by 200 ms, so the second tap falls while the first request is open.
    svc->scriptDelay("/postman/setup", 200, R"({"state":0})");
    home->stopWorkButton->click();
    home->stopWorkButton->click();  // the request is out: nothing more is sent
    EXPECT_EQ(duties(home), 1);
    // Going off duty changes nothing and says nothing until the reply. The reply then gives the
    // start title, the spoken confirmation and hidden buttons.
    EXPECT_EQ(home->circle(), kTitleListening);  // nothing before the reply
    EXPECT_TRUE(spoken().isEmpty());
    ASSERT_TRUE(waitFor([home] { return home->circle() == kTitleStart; }));
    EXPECT_EQ(bodyOf(svc->requestsTo("/postman/setup").back()), (QJsonObject{{"work", 2}}));
    EXPECT_EQ(svc->requestsTo("/postman/setup").size(), 1u);
    EXPECT_EQ(spoken().last(), QStringLiteral("收工成功, 可以休息了"));
    EXPECT_EQ(platform::ui::alpha(home->stopWorkButton), 0.0);
    EXPECT_EQ(platform::ui::alpha(home->ListImageView), 0.0);
    EXPECT_EQ(platform::ui::alpha(home->listRemindLabel), 0.0);
}

TEST_F(DutyGrabTest, GoingOffDutyRefusedOrLostStaysOnDuty) {
    OfferHome* home = courierHome(0);
    // A reply with state 1 shows its msg and leaves the courier on duty with the stop button
    // visible.
    svc->scriptJson("/postman/setup", R"({"state":1,"msg":"您有未完成的订单"})");
    home->stopWorkButton->click();
    ASSERT_TRUE(waitFor([home] { return !home->toasts.isEmpty(); }));
    EXPECT_EQ(home->toasts, QStringList{"您有未完成的订单"});
    EXPECT_EQ(home->circle(), kTitleListening);
    EXPECT_EQ(platform::ui::alpha(home->stopWorkButton), 1.0);

    // A 502 reply shows no toast, since the count stays at one, and speaks nothing. The courier
    // stays on duty.
    svc->scriptStatus("/postman/setup", 502, "gateway down");
    home->stopWorkButton->click();
    ASSERT_TRUE(settle(home));
    EXPECT_EQ(home->toasts.size(), 1);
    EXPECT_EQ(home->circle(), kTitleListening);
    EXPECT_TRUE(spoken().isEmpty());

    // Unanswered: nothing more is sent until the request has ended at the app's time limit
    // and the profile has been read again. This service refuses the profile read, so the
    // outcome stays unknown: the next tap reads it again first and, still refused, sends
    // nothing.
    svc->scriptNoAnswer("/postman/setup");
    home->stopWorkButton->click();
    ASSERT_TRUE(waitSent("/postman/setup", 3));
    advance(15000);
    home->stopWorkButton->click();
    EXPECT_EQ(duties(home), 1);
    // Together with the 15000 ms above, this reaches exactly kTimeoutMs.
    advance(platform::RequestManager::kTimeoutMs - 15000);
    ASSERT_TRUE(waitFor([home] { return !home->duty->offDutyInFlight(); }));
    EXPECT_EQ(home->circle(), kTitleListening);
    const size_t reads = svc->requestsTo("/profile").size();
    home->stopWorkButton->click();
    ASSERT_TRUE(waitFor([&] { return svc->requestsTo("/profile").size() == reads + 1; }));
    ASSERT_TRUE(settle(home));
    EXPECT_EQ(home->circle(), kTitleListening);
    // Still three setup requests: the profile read happened, but nothing new was sent.
    EXPECT_EQ(sent("/postman/setup"), 3u);
}

TEST_F(DutyGrabTest, GoingOffDutyWithAnOfferOpenWithdrawsItFirst) {
    OfferHome* home = courierHome(0);
    sendCustom("ordernew", orderRecord(1));
    finishSpeech();
    advance(1000);
    // The stop button is made to read the stop-work title while an offer is open, so the tap goes
    // the off-duty way.
    home->stopWorkButton->setText(kTitleStopWork);  // as a profile redraw may leave it
    home->stopWorkButton->click();
    // Going off duty withdraws the offer first: the card is hidden, mark is 1 and the countdown
    // stops.
    ASSERT_TRUE(waitFor([home] { return home->circle() == kTitleStart; }));
    EXPECT_FALSE(home->cardShown());
    EXPECT_EQ(home->presenter->mark, 1);
    EXPECT_FALSE(home->presenter->countdown().isRunning());
    // The stopped countdown must not bring the offer back within 10 s.
    advance(10000);
    EXPECT_EQ(home->circle(), kTitleStart);
}

// Replies that carry no successful envelope — not an object, or an object without "state" —
// take each request's failure path: the service never said yes.
TEST_F(DutyGrabTest, RepliesWithoutASuccessfulEnvelopeTakeTheFailurePath) {
    // These are an array, an array holding a success object, an array of numbers, an empty object
    // and an object without state. None of them counts as a successful reply.
    const char* const bodies[] = {"[]", R"([{"state":0}])", "[1,2]", "{}",
                                  R"({"error":"bad gateway"})"};
    // Each request on a service of its own, with a fresh courier.
    auto fresh = [this] {
        stacks.clear();
        svc.reset();
        svc = std::make_unique<LocalServiceFixture>();
        platform::Settings::shared().set("apiBase", QString::fromStdString(svc->baseUrl()));
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        {
            SCOPED_TRACE("going on duty");
            fresh();
            OfferHome* home = courierHome(0, 2);
            home->setOnDuty(false);
            home->setStatus(QStringLiteral("今日完成订单0,赚取0.00元"));
            svc->scriptJson("/postman/setup", body);
            // The count of spoken texts is taken before the tap, so equality afterwards shows
            // nothing new was said.
            const qsizetype said = spoken().size();
            home->duty->changeButton();
            ASSERT_TRUE(waitSent("/postman/setup", 1));
            ASSERT_TRUE(settle(home));
            EXPECT_EQ(home->circle(), kTitleStart);
            EXPECT_EQ(spoken().size(), said);
        }
        for (qint64 type : {0, 1}) {
            SCOPED_TRACE(type == 0 ? "grabbing an order" : "grabbing a job");
            fresh();
            OfferHome* home = courierHome(type);
            const char* path = type == 0 ? "/postman/order/catch" : "/postman/business/catch";
            svc->scriptJson(path, body);
            if (type == 0)
                sendCustom("ordernew", offerOrder());
            else
                sendCustom("businessnew", svc->service().addJob({{"price", 60}}));
            // Unlike the 500 reply in AGrabThatFailsWithoutAReplyLeavesTheOfferOpen, a reply that
            // arrives but lacks a successful envelope ends the offer. It goes back to listening
            // without opening a task screen.
            home->circleButton->click();
            ASSERT_TRUE(waitSent(path, 1));
            ASSERT_TRUE(settle(home));
            EXPECT_EQ(topScreen(home), "OfferHome");
            EXPECT_FALSE(home->toasts.contains("抢单成功"));
            EXPECT_EQ(home->circle(), kTitleListening);
        }
        {
            SCOPED_TRACE("refusing");
            fresh();
            OfferHome* home = courierHome(0);
            svc->scriptJson("/postman/order/refuse", body);
            sendCustom("ordernew", offerOrder());
            // The refusal's reply is not a success, so no 拒绝成功 toast may appear.
            home->stopWorkButton->click();
            ASSERT_TRUE(waitSent("/postman/order/refuse", 1));
            ASSERT_TRUE(settle(home));
            EXPECT_FALSE(home->toasts.contains("拒绝成功"));
        }
        {
            SCOPED_TRACE("going off duty");
            fresh();
            OfferHome* home = courierHome(0);
            svc->scriptJson("/postman/setup", body);
            const qsizetype said = spoken().size();
            home->stopWorkButton->click();
            ASSERT_TRUE(waitSent("/postman/setup", 1));
            ASSERT_TRUE(settle(home));
            // Off duty with an unusable reply leaves the courier on duty, with the stop button
            // visible and nothing spoken.
            EXPECT_EQ(home->circle(), kTitleListening);
            EXPECT_EQ(platform::ui::alpha(home->stopWorkButton), 1.0);
            EXPECT_EQ(spoken().size(), said);
        }
    }
}

// The key that keeps a second task screen from opening belongs to one offer: the same order
// offered again later and grabbed again opens its task screen again.
TEST_F(DutyGrabTest, TheSameOrderOfferedAgainOpensItsTaskScreenAgain) {
    OfferHome* home = courierHome(0);
    const QJsonObject order = offerOrder();
    // The same order record is pushed in both rounds. waitSent takes the round number because
    // request counts add up over the rounds.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        svc->scriptJson("/postman/order/catch", R"({"state":0})");
        sendCustom("ordernew", order);
        home->circleButton->click();
        ASSERT_TRUE(waitSent("/postman/order/catch", size_t(round)));
        ASSERT_TRUE(settle(home));
        EXPECT_EQ(topScreen(home), "WorkDetailsViewController");
        // Popping to the root and waiting 400 ms brings the home screen back on top before the
        // same order is offered again.
        home->navigationController()->popToRootViewControllerAnimated(false);
        advance(400);
    }
}

// While the grab is out the circle keeps the countdown's digit; the reply decides.
TEST_F(DutyGrabTest, TheCountdownKeepsItsDigitDuringAGrabUntilTheReply) {
    OfferHome* home = courierHome(0);
    sendCustom("ordernew", offerOrder());
    finishSpeech();
    // Two seconds into the countdown the circle shows a digit, which must be positive for the test
    // to mean anything.
    advance(2000);
    const QString digit = home->circle();
    ASSERT_TRUE(digit.toInt() > 0) << digit.toStdString();
    svc->scriptNoAnswer("/postman/order/catch");
    home->circleButton->click();
    ASSERT_TRUE(waitSent("/postman/order/catch", 1));
    EXPECT_EQ(home->circle(), digit);
    // 500 ms is less than one tick, so the digit must not change while the grab is out.
    advance(500);  // less than a tick: still the same digit
    EXPECT_EQ(home->circle(), digit);
    svc->clearScripts();
    svc.reset();  // the held request is released with a refusal: a failure, no envelope
    ASSERT_TRUE(settle(home));
    // After a failure with no envelope the presenter's mark is 0. Withdrawals and refusals leave
    // it at 1.
    EXPECT_EQ(home->presenter->mark, 0);
}

// An offer that arrives while the courier is off duty is announced with the second button
// still hidden, so it cannot be refused.
TEST_F(DutyGrabTest, AnOfferWhileOffDutyCannotBeRefused) {
    OfferHome* home = courierHome(0, 2);
    home->setOnDuty(false);
    sendCustom("ordernew", offerOrder());
    EXPECT_EQ(home->circle(), kTitleGrab);
    EXPECT_EQ(platform::ui::alpha(home->stopWorkButton), 0.0);
    // WidgetTree::tap returns false for the hidden stop button, so no refusal can start.
    EXPECT_FALSE(platform::ui::WidgetTree::tap(home->stopWorkButton, nullptr));
    ASSERT_TRUE(settle(home));
    // Every request the screen could have sent has been answered: none went to refuse.
    EXPECT_TRUE(svc->requestsTo("/postman/order/refuse").empty());
    EXPECT_TRUE(home->cardShown());
}

// An offer that comes while the request to go on duty is out keeps "抢单" when the reply
// lands, so the card and the circle agree and its countdown still runs after the speech.
TEST_F(DutyGrabTest, AnOfferShownBeforeTheOnDutyReplyKeepsItsGrabTitle) {
    OfferHome* home = courierHome(0, 2);
    home->setOnDuty(false);
    home->setStatus(QStringLiteral("今日完成订单0,赚取0.00元"));
    // The setup reply is held, so the offer arrives while going on duty is still open.
    svc->scriptHeld("/postman/setup", R"({"state":0})");
    home->duty->changeButton();
    ASSERT_TRUE(waitSent("/postman/setup", 1));
    sendCustom("ordernew", offerOrder());
    ASSERT_EQ(home->circle(), kTitleGrab);
    svc->releaseHeld();
    ASSERT_TRUE(settle(home));
    // When the duty reply lands, it must not overwrite the offer's grab title.
    EXPECT_EQ(home->circle(), kTitleGrab);
    EXPECT_TRUE(home->cardShown());
    finishSpeech();
    // After the speech, the 7000 ms countdown runs out and the offer lapses to listening.
    advance(7000);
    EXPECT_FALSE(home->cardShown()) << "the offer lapses";
    EXPECT_EQ(home->circle(), kTitleListening);
}

// A grab whose answer is lost, or comes after the app's time limit, has been carried out at
// the service: the courier's orders are read again before he can grab again, and the order
// that is his opens as on success; he is never told it was lost.
TEST_F(DutyGrabTest, AGrabWithItsOutcomeUnknownOpensTheOrderTheServiceGaveTheCourier) {
    struct Case {
        const char* name;
        OfferKind kind;
        // When lost is false, the answer would come after kRequestLimitMs, so the test advances
        // past that limit itself.
        bool lost;  // the answer lost at once; else it would come after the time limit
    };
    const Case cases[] = {
        {"errand order, answered after the time limit", OfferKind::Order, false},
        {"batch, answered after the time limit", OfferKind::Batch, false},
        {"job, answered after the time limit", OfferKind::Business, false},
        {"errand order, answer lost", OfferKind::Order, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        svc.reset();
        svc = std::make_unique<LocalServiceFixture>();
        platform::Settings::shared().set("apiBase", QString::fromStdString(svc->baseUrl()));
        const bool job = c.kind == OfferKind::Business;
        OfferHome* home = courierHome(job ? 1 : 0);
        // Order and batch grabs are read back from the order list; jobs use the business list.
        std::string grabPath, listPath = "/postman/order/list";
        QJsonObject offered;
        const char* screen = "WorkDetailsViewController";
        switch (c.kind) {
            case OfferKind::Order:
                offered = offerOrder();
                sendCustom("ordernew", offered);
                grabPath = "/postman/order/catch";
                break;
            case OfferKind::Batch:
                offered = svc->service().addBatch({{"type", 1}, {"cnt", 2}});
                sendCustom("batchnew", offered);
                grabPath = "/postman/order/batch/catch";
                screen = "BatchOrderDetailListViewController";
                break;
            case OfferKind::Business:
                offered = svc->service().addJob({{"price", 60}});
                home->intake->addNSNotification(remoteNotification("businessnew", offered));
                grabPath = "/postman/business/catch";
                listPath = "/postman/business/list";
                screen = "BusinessOrderDetailsTableViewController";
                break;
        }
        // carriedOut makes the service give the offer to the courier, then either drop the answer
        // or hold it past the limit.
        svc->script(grabPath, unknown_outcome::carriedOut(c.lost));
        // The courier's orders read again are held until the test has tapped again meanwhile.
        svc->script(listPath, unknown_outcome::heldReadBack());

        home->circleButton->click();
        ASSERT_TRUE(waitSent(grabPath, 1));
        // Waiting until the service shows one current order ensures the grab was carried out
        // before the app gives up.
        ASSERT_TRUE(waitFor([&] { return svc->courier(courierId).currentOrders == 1; }));
        if (!c.lost) advance(offers::DutyGrab::kRequestLimitMs);  // the app gives the grab up
        // The read-back goes out before the grab's request is counted down; a grab that was
        // answered after all ends without one.
        ASSERT_TRUE(waitFor([&] { return sent(listPath) >= 1 || catches(home) == 0; }));
        ASSERT_EQ(sent(listPath), 1u) << "the courier's orders read again";
        // The grab's outcome is still unknown here, so this tap must send nothing.
        home->circleButton->click();  // the grab is still out: nothing is sent
        svc->releaseHeld();
        ASSERT_TRUE(settle(home));
        EXPECT_EQ(sent(grabPath), 1u);  // sent once
        EXPECT_EQ(topScreen(home), screen);
        EXPECT_EQ(home->toasts, QStringList{"抢单成功"});
        EXPECT_FALSE(home->cardShown());
        EXPECT_EQ(home->circle(), kTitleListening);
        // A job sets the business holder's id; orders and batches set the shared order holder's
        // id.
        if (job)
            EXPECT_EQ(BusinessOrderDetailHelper::manager().businessId,
                      offered.value("id").toString());
        else
            EXPECT_EQ(OrderDetailHelper::shareOrderDefault().OrderId,
                      offered.value("id").toString());
        // The service is replaced at the top of each case; clearing the stacks leaves no screen
        // behind.
        stacks.clear();
    }
}

// The read-back finds no order of the courier's (the grab was not carried out): the failure
// stays a failure, only logged: no toast, no task screen.
TEST_F(DutyGrabTest, AGrabWithItsOutcomeUnknownThatTheServiceDidNotCarryOutOpensNothing) {
    OfferHome* home = courierHome(0);
    sendCustom("ordernew", offerOrder());
    svc->scriptNoAnswer("/postman/order/catch");
    home->circleButton->click();
    ASSERT_TRUE(waitSent("/postman/order/catch", 1));
    // After the limit the orders are read once. They hold nothing of the courier's, so there is no
    // toast and no task screen.
    advance(offers::DutyGrab::kRequestLimitMs);
    ASSERT_TRUE(waitSent("/postman/order/list", 1));
    ASSERT_TRUE(settle(home));
    EXPECT_EQ(sent("/postman/order/catch"), 1u);
    EXPECT_TRUE(home->toasts.isEmpty());
    EXPECT_EQ(topScreen(home), "OfferHome");
}

// A change of duty carried out at the service whose answer is lost, or comes after the app's
// time limit: sent once, nothing more goes out meanwhile, and the buttons then show the duty
// the service holds (read from the profile).
TEST_F(DutyGrabTest, ADutyChangeWithItsOutcomeUnknownShowsTheDutyTheServiceHolds) {
    struct Case {
        const char* name;
        bool on;    // going on duty, else off
        bool lost;  // else answered after the time limit
    };
    const Case cases[] = {
        {"off duty, answer lost", false, true},
        {"on duty, answer lost", true, true},
        {"off duty, answered late", false, false},
        {"on duty, answered late", true, false},
    };
    // One home is used for all cases. Each case first sets the opposite duty, so the tap changes
    // it.
    OfferHome* home = courierHome(0, 3);
    // The profile read after an unknown outcome needs the courier's Id to fetch this courier's
    // profile.
    Singletonbrko::shareSingletonbrko().Id = QString::fromStdString(courierId);  // whose profile
    home->setStatus(QStringLiteral("今日完成订单0,赚取0.00元"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        home->setOnDuty(!c.on);
        const size_t before = sent("/postman/setup");
        svc->script("/postman/setup", unknown_outcome::carriedOut(c.lost));
        if (c.on)
            home->duty->changeButton();
        else
            home->stopWorkButton->click();
        ASSERT_TRUE(waitSent("/postman/setup", before + 1));
        // The service's state for this courier becomes 3 when on duty and 2 when off, showing the
        // change was carried out.
        ASSERT_TRUE(
            waitFor([&] { return svc->service().courier(courierId)->state == (c.on ? 3 : 2); }));
        // No second change while the first is unanswered.
        if (c.on)
            home->duty->changeButton();
        else
            home->stopWorkButton->click();
        // For a late answer, time is moved to RequestManager's limit so the request ends without
        // its reply.
        if (!c.lost) advance(platform::RequestManager::kTimeoutMs);
        // offDutyInFlight is awaited in both directions, since either change must end before the
        // buttons are checked.
        ASSERT_TRUE(waitFor([home] { return !home->duty->offDutyInFlight(); }));
        ASSERT_TRUE(settle(home));
        EXPECT_EQ(sent("/postman/setup"), before + 1);
        // The circle and stop button now match the duty the service holds: listening with the stop
        // button for on, the start title without it for off.
        EXPECT_EQ(home->circle(), c.on ? kTitleListening : kTitleStart);
        EXPECT_EQ(platform::ui::alpha(home->stopWorkButton), c.on ? 1.0 : 0.0);
        // Clearing scripts lets the next case set its own carriedOut script on /postman/setup.
        svc->clearScripts();
    }
}
