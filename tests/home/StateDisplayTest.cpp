// The courier-state display drawn from profile replies of the local service: every state,
// Beijing or not, full-time or not, unfinished orders or not, the badge thresholds; and
// the profile replies that must change nothing.

#include "HomeScreen.h"
#include "core/OrderDetailHelper.h"
#include "core/PostmanImformationHelper.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "core/records/GetPostmanDetailsModel.h"
#include "platform/log/Log.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

using platform::ui::alpha;

namespace {

// Status line of an admitted courier with todayOrders 7 and todayLucre 86.5: the sum is shown with
// two decimals, 86.5 becoming 86.50.
const QString kEarnings = QStringLiteral("今日完成订单7,赚取86.50元");
// Line of a full-time courier (profession 1): the order count alone, without earnings.
const QString kOrders = QStringLiteral("今日完成订单7");
// Written into the label before each profile request; a case expecting it shows that the reply
// left the status text untouched.
const QString kEarlier = QStringLiteral("旧的状态");  // what an earlier reply left
// Values for homePostmanCity; in the table the Beijing name brings the banner for a type 0 courier
// of profession 0 or 1 in state 2 or 3, and in state 3 with unfinished orders swaps the status
// line for the unfinished-task line.
const char* kZhengzhou = "郑州市";
const char* kBeijing = "北京市";

}  // namespace

// Fixture whose SetUp signs in one admitted courier and makes it the current one, so every profile
// request here asks for that courier.
class StateDisplayTest : public HomeScreenTest {
  protected:
    void SetUp() override {
        HomeScreenTest::SetUp();
        // State 2 (admitted, off duty) is the starting record; tests rewrite it with
        // changeCourier.
        courierId = addSignedInCourier("13800000041", 2);
        // Id is the value the profile query carries, as ProfileQueryCarriesTheIdEncoded shows;
        // left unset the query would read "(null)".
        Singletonbrko::shareSingletonbrko().Id = QString::fromStdString(courierId);
        // Rebuilds the session cookie from the copy the sign-in above saved.
        SessionCookie::rebuild(SessionCookie::saved());
    }

    // A fresh home screen (not in a window) whose earlier display read kEarlier and
    // "听单中", given one profile reply.
    std::unique_ptr<HomePageViewController> screenAfterProfile() {
        // The caller owns the screen and frees it with the returned pointer; the view is loaded
        // first so the label and button written below exist.
        auto screen = std::make_unique<HomePageViewController>();
        screen->loadViewIfNeeded();
        screen->verificationInformationLabel->setText(kEarlier);
        screen->circleButton->setTitle(QStringLiteral("听单中"));
        // Counting beforehand lets the wait tell this screen's request from those already made
        // earlier in the same test.
        const size_t before = service->requestsTo("/profile").size();
        screen->setNetWorkPostmanInformation();
        EXPECT_TRUE(waitFor([&] { return service->requestsTo("/profile").size() > before; }));
        // The request arriving is not enough: the reply must also be applied, so the screen must
        // go idle and one more round of events run before the caller reads the labels.
        EXPECT_TRUE(waitFor([&] { return idle(screen.get()); }));
        processEvents();
        return screen;
    }

    // Id of the courier SetUp signs in, used with changeCourier and in the expected holder values.
    std::string courierId;
};

// Each row rewrites the courier record and both holders, then reads a fresh screen. Badge example:
// in state 3 a homeListState of 10 reads "10", 11 reads "10+", 1 reads "1" and 0 hides it; outside
// state 3 it stays hidden even at 5 or 4.
TEST_F(StateDisplayTest, EachStateAndCityRule) {
    struct Case {
        const char* name;
        int state, type, profession, currentOrders;
        const char* city;
        qint64 homeListState;
        QString text;  // status line
        Qt::Alignment alignment;
        // Each flag is the expected alpha, 1 or 0, of one view or group: status label,
        // unfinished-task line, unfinished icon, Beijing banner, verification button, and the
        // stop-work and list controls together.
        bool statusShown, lineShown, iconShown, bannerShown, verificationShown, stopAndListShown;
        QString badge;  // null: hidden
        // Rows for states -2, -1, 1 and 4 expect the same title screenAfterProfile writes
        // beforehand; states 0 and 2 expect the off-duty title.
        QString circle;
    };
    const QString listening = QStringLiteral("听单中"), off = QStringLiteral("开始接单");
    const Case cases[] = {
        {"cancelled",
         -2,
         0,
         0,
         0,
         kZhengzhou,
         5,
         "您已被注销",
         Qt::AlignHCenter,
         true,
         false,
         false,
         false,
         false,
         false,
         {},
         listening},
        {"dismissed",
         -1,
         0,
         0,
         0,
         kZhengzhou,
         5,
         "您已被解聘",
         Qt::AlignHCenter,
         true,
         false,
         false,
         false,
         false,
         false,
         {},
         listening},
        {"not submitted",
         0,
         0,
         0,
         2,
         kBeijing,
         5,
         "您还未提交身份验证,无法接单",
         Qt::AlignLeft,
         true,
         false,
         false,
         false,
         true,
         false,
         {},
         off},
        {"under review",
         1,
         0,
         0,
         0,
         kZhengzhou,
         5,
         "身份信息正在审核",
         Qt::AlignHCenter,
         true,
         false,
         false,
         false,
         false,
         false,
         {},
         listening},
        {"off duty",
         2,
         0,
         0,
         0,
         kZhengzhou,
         5,
         kEarnings,
         Qt::AlignHCenter,
         true,
         false,
         false,
         false,
         false,
         false,
         {},
         off},
        {"off duty, full-time",
         2,
         0,
         1,
         0,
         kZhengzhou,
         5,
         kOrders,
         Qt::AlignHCenter,
         true,
         false,
         false,
         false,
         false,
         false,
         {},
         off},
        {"off duty, unfinished",
         2,
         0,
         0,
         1,
         kZhengzhou,
         5,
         kEarnings,
         Qt::AlignHCenter,
         true,
         false,
         true,
         false,
         false,
         false,
         {},
         off},
        {"on duty, badge 10", 3, 0, 0, 2, kZhengzhou, 10, kEarnings, Qt::AlignHCenter, true, false,
         true, false, false, true, "10", listening},
        {"on duty, full-time, badge 10+", 3, 0, 1, 0, kZhengzhou, 11, kOrders, Qt::AlignHCenter,
         true, false, false, false, false, true, "10+", listening},
        {"on duty, provider",
         3,
         1,
         0,
         0,
         kZhengzhou,
         0,
         kEarnings,
         Qt::AlignHCenter,
         true,
         false,
         false,
         false,
         false,
         true,
         {},
         listening},
        {"on duty, other profession", 3, 0, 2, 0, kZhengzhou, 1, kEarlier, Qt::AlignHCenter, true,
         false, false, false, false, true, "1", listening},
        {"city unknown",
         3,
         0,
         0,
         0,
         "",
         0,
         kEarnings,
         Qt::AlignHCenter,
         true,
         false,
         false,
         false,
         false,
         true,
         {},
         listening},
        {"Beijing",
         3,
         0,
         0,
         0,
         kBeijing,
         0,
         kEarnings,
         Qt::AlignHCenter,
         true,
         false,
         false,
         true,
         false,
         true,
         {},
         listening},
        {"Beijing, full-time",
         3,
         0,
         1,
         0,
         kBeijing,
         0,
         kOrders,
         Qt::AlignHCenter,
         true,
         false,
         false,
         true,
         false,
         true,
         {},
         listening},
        {"Beijing, unfinished",
         3,
         0,
         1,
         3,
         kBeijing,
         0,
         kEarlier,
         Qt::AlignHCenter,
         false,
         true,
         false,
         true,
         false,
         true,
         {},
         listening},
        {"Beijing, provider, unfinished",
         3,
         1,
         0,
         2,
         kBeijing,
         0,
         kEarnings,
         Qt::AlignHCenter,
         true,
         false,
         true,
         false,
         false,
         true,
         {},
         listening},
        {"Beijing, provider",
         3,
         1,
         1,
         0,
         kBeijing,
         0,
         kEarnings,
         Qt::AlignHCenter,
         true,
         false,
         false,
         false,
         false,
         true,
         {},
         listening},
        {"Beijing, other profession",
         3,
         0,
         2,
         0,
         kBeijing,
         0,
         kEarlier,
         Qt::AlignHCenter,
         true,
         false,
         false,
         false,
         false,
         true,
         {},
         listening},
        {"Beijing, off duty",
         2,
         0,
         0,
         0,
         kBeijing,
         4,
         kEarnings,
         Qt::AlignHCenter,
         true,
         false,
         false,
         true,
         false,
         false,
         {},
         off},
        {"unknown state",
         4,
         0,
         0,
         0,
         kZhengzhou,
         4,
         kEarlier,
         Qt::AlignLeft,
         true,
         false,
         false,
         false,
         false,
         false,
         {},
         listening},
    };
    // Each row sets every field and holder it checks, so no row depends on what the one before
    // left in the shared holders.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changeCourier(courierId, [&](service::Courier& courier) {
            courier.state = c.state;
            courier.type = c.type;
            courier.profession = c.profession;
            courier.currentOrders = c.currentOrders;
            courier.todayOrders = 7;
            courier.todayLucre = 86.5;
        });
        // Both holders are set before the screen is built and asks for its profile.
        PostmanImformationHelper::manager().homePostmanCity = QString::fromUtf8(c.city);
        OrderDetailHelper::shareOrderDefault().homeListState = c.homeListState;
        auto screen = screenAfterProfile();
        // A non-null getModel shows the reply was applied before any label is read.
        ASSERT_TRUE(screen->getModel);

        EXPECT_EQ(screen->verificationInformationLabel->text(), c.text);
        // State 0 and the unknown state 4 expect left alignment; every other row expects the text
        // centred.
        EXPECT_EQ(screen->verificationInformationLabel->textAlignment(), c.alignment);
        EXPECT_EQ(alpha(screen->verificationInformationLabel), c.statusShown ? 1 : 0);
        EXPECT_EQ(alpha(screen->BNoFinishLabel), c.lineShown ? 1 : 0);
        // The line appears only in the "Beijing, unfinished" row, where the status label is hidden
        // in its place.
        if (c.lineShown) EXPECT_EQ(screen->BNoFinishLabel->text(), "点击查看未完成任务");
        EXPECT_EQ(alpha(screen->NoFinishImageView), c.iconShown ? 1 : 0);
        EXPECT_EQ(alpha(screen->recommendMoneyImageView), c.bannerShown ? 1 : 0);
        EXPECT_EQ(alpha(screen->verificationButton), c.verificationShown ? 1 : 0);
        // The stop-work and list controls share one flag; the object name in the message tells
        // which of the four failed.
        for (QWidget* w : {static_cast<QWidget*>(screen->stopWorkButton),
                           static_cast<QWidget*>(screen->stopWorkImageView),
                           static_cast<QWidget*>(screen->ListButton),
                           static_cast<QWidget*>(screen->ListImageView)})
            EXPECT_EQ(alpha(w), c.stopAndListShown ? 1 : 0) << w->objectName().toStdString();
        // A null badge string means the badge must be hidden; the table uses {} for that.
        EXPECT_EQ(alpha(screen->listRemindLabel), c.badge.isNull() ? 0 : 1);
        if (!c.badge.isNull()) EXPECT_EQ(screen->listRemindLabel->text(), c.badge);
        EXPECT_EQ(screen->circleButton->title(), c.circle);

        // The holders follow every applied reply, known state or not.
        EXPECT_EQ(PostmanImformationHelper::manager().typeId, c.type);
        EXPECT_EQ(PostmanImformationHelper::manager().professionId, c.profession);
        EXPECT_EQ(Singletonbrko::shareSingletonbrko().currentAllOrder, c.currentOrders);
        // The courier id reaches erweimaPostmanId from the reply's postman record;
        // ProfileRepliesThatChangeNothing shows it empty when the record is missing.
        EXPECT_EQ(Singletonbrko::shareSingletonbrko().erweimaPostmanId.toStdString(), courierId);
    }
}

// On duty with the offer card shown the circle reads "抢单" and the announcement goes on;
// with the card hidden any speech stops and the circle reads "听单中".
TEST_F(StateDisplayTest, OnDutyRespectsTheOfferCard) {
    // Only the state is set here; the offer card's visibility is set by hand on each screen.
    changeCourier(courierId, [](service::Courier& c) { c.state = 3; });
    for (bool cardShown : {true, false}) {
        SCOPED_TRACE(cardShown ? "card shown" : "card hidden");
        auto screen = std::make_unique<HomePageViewController>();
        screen->loadViewIfNeeded();
        // The card counts as shown when listSuceessView is fully opaque, and isOfferCardShown must
        // agree.
        platform::ui::setAlpha(screen->listSuceessView, cardShown ? 1 : 0);
        // Speech is started before each profile request, so the later check tells whether the
        // reply let it run or stopped it.
        platform::SpeechSynthesizer::shared().startSpeaking(QStringLiteral("请注意,有新的订单"));
        screen->setNetWorkPostmanInformation();
        // getModel turning non-null marks that the on-duty reply was applied.
        ASSERT_TRUE(waitFor([&] { return screen->getModel != nullptr; }));
        EXPECT_EQ(screen->circleButton->title(), cardShown ? "抢单" : "听单中");
        EXPECT_EQ(screen->isOfferCardShown(), cardShown);
        EXPECT_EQ(platform::SpeechSynthesizer::shared().isSpeaking(), cardShown);
        // Stopped after each pass so the next pass starts from speech it began itself.
        platform::SpeechSynthesizer::shared().stopSpeaking();
    }
}

// A profile asked for before the courier went on duty and answered after it tells the old
// state: it is asked again, and the button goes on reading "听单中".
TEST_F(StateDisplayTest, AProfileAskedBeforeADutyChangeIsAskedAgain) {
    // The screen starts as an admitted, off-duty courier sees it.
    auto screen = std::make_unique<HomePageViewController>();
    screen->loadViewIfNeeded();
    screen->verificationInformationLabel->setText(kEarnings);
    screen->circleButton->setTitle(QStringLiteral("开始接单"));
    // The profile as it stood before: admitted and off duty, held back until the courier
    // is on duty.
    service->scriptHeld(
        "/profile", R"({"state":0,"postman":{"id":")" + courierId + R"(","state":2,"type":0}})");
    screen->setNetWorkPostmanInformation();
    // The request has reached the service, whose reply with the old state 2 is held back.
    ASSERT_TRUE(waitFor([&] { return service->requestsTo("/profile").size() == 1; }));
    // changeButton puts the courier on duty at the service, as the state 3 checked at the end
    // shows, while the earlier request still waits.
    screen->changeButton();
    ASSERT_TRUE(waitFor([&] { return screen->circleButton->title() == "听单中"; }));
    // Delivering the held state-2 reply must lead to one more request rather than the title going
    // back to the off-duty one.
    service->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return service->requestsTo("/profile").size() >= 2; }));
    ASSERT_TRUE(waitFor([&] { return idle(screen.get()); }));
    processEvents();
    // Exactly two: the fresh reply tells state 3 and leads to no third request.
    EXPECT_EQ(service->requestsTo("/profile").size(), 2u) << "asked once more";
    EXPECT_EQ(screen->circleButton->title(), "听单中");
    EXPECT_EQ(service->courier(courierId).state, 3);
}

// A profile reply whose "state" is not 0 (or that is no object) changes neither the display
// nor the holders, and its message goes to the log only; the cookie is still saved. A
// successful reply without a courier record shows state 0 and zeroes the holders.
TEST_F(StateDisplayTest, ProfileRepliesThatChangeNothing) {
    // On duty, type 1, two unfinished orders: values the refusals below must leave in the holders.
    changeCourier(courierId, [](service::Courier& c) {
        c.state = 3;
        c.type = 1;
        c.currentOrders = 2;
    });
    auto screen = screenAfterProfile();
    ASSERT_TRUE(screen->getModel);
    const QString shown = screen->verificationInformationLabel->text();
    // todayOrders and todayLucre are not set in this test, so the line reads zero orders and 0.00.
    ASSERT_EQ(shown, "今日完成订单0,赚取0.00元");

    const struct {
        const char* name;
        std::string body;
    } refusals[] = {
        {"state 1 without courier", R"({"state":1,"msg":"用户不存在"})"},
        {"state 3", R"({"state":3,"msg":"登录已失效,请重新登录","postman":{"state":0,"type":0}})"},
        {"an array", R"([1,2,3])"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        // The saved cookie is removed before each reply, so the check below shows the reply saved
        // it anew.
        platform::UserDefaults::standard().removeObjectForKey("cookie");
        service->scriptJson("/profile", r.body);
        const size_t before = service->requestsTo("/profile").size();
        screen->setNetWorkPostmanInformation();
        ASSERT_TRUE(waitFor([&] { return service->requestsTo("/profile").size() > before; }));
        ASSERT_TRUE(waitFor([&] { return idle(screen.get()); }));
        processEvents();
        // Every refusal must leave the text, title, verification button and holders as the
        // accepted reply set them.
        EXPECT_EQ(screen->verificationInformationLabel->text(), shown);
        EXPECT_EQ(screen->circleButton->title(), "听单中");
        EXPECT_EQ(alpha(screen->verificationButton), 0);
        EXPECT_EQ(PostmanImformationHelper::manager().typeId, 1);
        EXPECT_EQ(Singletonbrko::shareSingletonbrko().currentAllOrder, 2);
        EXPECT_FALSE(SessionCookie::saved().isNull()) << "the cookie is saved all the same";
        // The service's message is not put on screen; after the loop it is looked for in the log.
        EXPECT_FALSE(showing("用户不存在"));
    }
    EXPECT_TRUE(platform::Log::captured().join("\n").contains("用户不存在"))
        << platform::Log::captured().join("\n").toStdString();

    // State 0 without a postman record: the display falls to the not-submitted line, and the
    // holders go to zero or empty.
    service->scriptJson("/profile", R"({"state":0})");
    screen->setNetWorkPostmanInformation();
    // typeId leaving 1 marks that this reply was applied.
    ASSERT_TRUE(waitFor([&] { return PostmanImformationHelper::manager().typeId == 0; }));
    EXPECT_EQ(screen->verificationInformationLabel->text(), "您还未提交身份验证,无法接单");
    EXPECT_EQ(Singletonbrko::shareSingletonbrko().currentAllOrder, 0);
    EXPECT_TRUE(Singletonbrko::shareSingletonbrko().erweimaPostmanId.isEmpty());
}

// The courier id goes into the profile query percent-encoded, so no id changes what the
// query asks; before any sign-in it reads "(null)".
TEST_F(StateDisplayTest, ProfileQueryCarriesTheIdEncoded) {
    // The first id holds & and =; encoded as %26 and %3D it stays one value, so the query still
    // holds only id and type=2. A null Id is written as "(null)".
    const struct {
        QString id;
        std::string target;
    } cases[] = {
        {QStringLiteral("1&type=9"), "/profile?id=1%26type%3D9&type=2"},
        {QString(), "/profile?id=(null)&type=2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Cleared per case so front() below is this case's own request.
        service->clearRequests();
        Singletonbrko::shareSingletonbrko().Id = c.id;
        auto screen = std::make_unique<HomePageViewController>();
        screen->loadViewIfNeeded();
        screen->setNetWorkPostmanInformation();
        ASSERT_TRUE(waitFor([&] { return !service->requestsTo("/profile").empty(); }));
        EXPECT_EQ(service->requestsTo("/profile").front().target, c.target);
        // Lets the screen finish its reply before it is destroyed at the end of the pass.
        ASSERT_TRUE(waitFor([&] { return idle(screen.get()); }));
    }
}
