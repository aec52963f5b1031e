// What the home screen opens and what it does on the notifications it observes: the bar
// buttons, the list button, the banners and the unfinished-task taps; "goOrderList" once
// per appearance; "pass"; and the placeholders of the task and personal-centre screens
// that answer the app's notifications.

#include "HomeScreen.h"
#include "centre/NoticeTableViewController.h"
#include "centre/SettingTableViewController.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "core/PostmanImformationHelper.h"
#include "core/records/InBusinessDetailModel.h"
#include "dispatch/home/ShufflingView.h"
#include "platform/net/RequestManager.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/store/CookieStore.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/View.h"
#include "platform/ui/WarningView.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/BusinessDetailViewController.h"
#include "tasks/BusinessOrderDetailsTableViewController.h"
#include "tasks/NowWorkTableViewController.h"
#include "tasks/jobs/BusinessOrderDetailsCell.h"

using platform::NotificationCenter;
using platform::ui::alpha;
using platform::ui::setAlpha;

class NavigationTest : public HomeScreenTest {
  protected:
    void post(const char* name) {
        NotificationCenter::defaultCenter().post(QString::fromLatin1(name));
        advance(400);
    }
    void backToHome() {
        nav->popToViewController(home, false);
        processEvents();
    }
};

TEST_F(NavigationTest, FrameAsLoaded) {
    showHome();
    EXPECT_EQ(nav->navigationBar()->barTintColor(), QColor(253, 203, 14));
    EXPECT_EQ(home->navigationItem()->leftBarButtonItem()->imageName(), "shouye_wode_btn@2x");
    EXPECT_EQ(home->navigationItem()->rightBarButtonItem()->imageName(), "shouye_tixing_btn@2x");
    EXPECT_EQ(home->shufflingView->imageNames(), QStringList({"banner_pic@3x", "banner_pic2@3x"}));
    EXPECT_EQ(home->shufflingView->geometry(), QRect(0, 64, 375, 200));
    EXPECT_EQ(home->topVerification, 273);
    EXPECT_EQ(home->circleView->size(), QSize(140, 140));
    EXPECT_EQ(home->circleButton->size(), QSize(80, 80));
    EXPECT_EQ(home->circleImageView->imageName(), "huiyinbo_pic@3x");
    EXPECT_EQ(home->listRemindLabel->cornerRadius(), 12.5);
    EXPECT_EQ(home->warningView()->y(), 667 / 2 + 150);
    EXPECT_EQ(alpha(home->listSuceessView), 0) << "the offer card is built hidden";
    EXPECT_EQ(platform::SpeechSynthesizer::shared().parameters(),
              (QHash<QString, QString>{{"speed", "50"},
                                       {"volume", "100"},
                                       {"voice_name", "xiaoyan"},
                                       {"sample_rate", "8000"},
                                       {"tts_audio_path", "tts.pcm"}}));
    EXPECT_EQ(platform::SpeechSynthesizer::shared().delegate(), home.data());
    ASSERT_NE(location(), nullptr);
    EXPECT_TRUE(location()->isRunning()) << "each home screen starts location updates";

    const int current = home->shufflingView->currentIndex();
    advance(3000);
    EXPECT_EQ(home->shufflingView->currentIndex(), (current + 1) % 2);
}

// The carousel scrolls only while it is in sight: with a screen over the home screen (or a
// fresh home screen over it for good) its timer wakes nothing, and back on top it goes on
// from the picture it showed.
TEST_F(NavigationTest, TheCarouselScrollsOnlyInSight) {
    addSignedInCourier("13800000092", 3);
    showHome();
    ASSERT_TRUE(waitFor([&] { return settled(); }));  // signed in: the home screen stays on top
    ShufflingView* carousel = home->shufflingView;
    const int first = carousel->currentIndex();
    advance(3000);
    ASSERT_EQ(carousel->currentIndex(), (first + 1) % 2);

    nav->pushViewController(new platform::ui::ViewController, false);
    processEvents();
    ASSERT_FALSE(carousel->isVisible());
    advance(9000);
    EXPECT_EQ(carousel->currentIndex(), (first + 1) % 2) << "it scrolled out of sight";

    backToHome();
    ASSERT_TRUE(waitFor([&] { return settled(); }));
    ASSERT_EQ(top(), home.data());
    ASSERT_TRUE(carousel->isVisible());
    advance(3000);
    EXPECT_EQ(carousel->currentIndex(), first);
}

// Each button and tap pushes a new screen of the right class; the notice page is one page
// kept by the home screen.
TEST_F(NavigationTest, ButtonsAndTapsOpenTheirScreens) {
    const std::string id = addSignedInCourier("13800000091", 3);
    showHome();
    // Every tap target shown, once the sign-in of each return has been answered.
    auto showTargets = [&] {
        ASSERT_TRUE(waitFor([&] { return settled(); }));
        setAlpha(home->verificationButton, 1);
        for (QWidget* w : {static_cast<QWidget*>(home->NoFinishImageView),
                           static_cast<QWidget*>(home->BNoFinishLabel),
                           static_cast<QWidget*>(home->recommendMoneyImageView)})
            setAlpha(w, 1);
    };
    ASSERT_TRUE(waitForRequests("/profile"));
    home->BNoFinishLabel->setGeometry(12, 0, 100, 44);  // not under the icon

    const struct {
        const char* tap;
        const char* opens;
    } cases[] = {
        {"leftBarButtonItem", "MineTableViewController"},
        {"ListButton", "NewHomepageViewController"},
        {"verificationButton", "SelectesPostsOrServicesViewController"},
        {"NoFinishImageView", "ListViewController"},
        {"BNoFinishLabel", "ListViewController"},
        {"recommendMoneyImageView", "NewPrizeGivingRecommendViewController"},
        {"rightBarButtonItem", "NoticeTableViewController"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tap);
        showTargets();
        tap(QString::fromLatin1(c.tap));
        advance(400);
        EXPECT_EQ(topClass(), c.opens);
        EXPECT_EQ(nav->viewControllers().size(), 2);
        backToHome();
    }

    auto* notices = home->noticelist.data();
    ASSERT_NE(notices, nullptr);
    tap("rightBarButtonItem");
    advance(400);
    EXPECT_EQ(top(), notices) << "the same notice page each time";
    backToHome();

    // A provider's unfinished tasks open the job container.
    changeCourier(id, [](service::Courier& c) { c.type = 1; });
    home->setNetWorkPostmanInformation();
    showTargets();
    tap("NoFinishImageView");
    advance(400);
    EXPECT_EQ(topClass(), "BusinessDetailViewController");
}

// "goOrderList" opens the unfinished-order list once until a home screen comes into view
// again, whichever home screen and however many are alive; without unfinished orders
// nothing opens.
TEST_F(NavigationTest, ReturnToForegroundOpensTheListOncePerAppearance) {
    addSignedInCourier("13800000094", 2);
    showHome();
    pushHome();
    ASSERT_TRUE(waitForRequests("/profile", 2));
    auto& session = Singletonbrko::shareSingletonbrko();
    session.currentAllOrder = 0;
    post("goOrderList");
    EXPECT_EQ(topClass(), "HomePageViewController");

    session.currentAllOrder = 2;
    post("goOrderList");
    post("goOrderList");
    EXPECT_EQ(topClass(), "ListViewController");
    EXPECT_EQ(nav->viewControllers().size(), 3);
    EXPECT_TRUE(HomePageViewController::orderListOpenedSinceAppear());

    nav->popViewControllerAnimated(false);  // a home screen comes into view
    processEvents();
    EXPECT_FALSE(HomePageViewController::orderListOpenedSinceAppear());
    PostmanImformationHelper::manager().typeId = 1;
    post("goOrderList");
    EXPECT_EQ(topClass(), "BusinessDetailViewController");
    EXPECT_EQ(nav->viewControllers().size(), 3);
}

// "pass" shows the admitted courier's display, removes the verification button for good
// and signs in again.
TEST_F(NavigationTest, ReviewPassed) {
    addSignedInCourier("13800000092", 0);
    showHome();
    ASSERT_TRUE(waitForRequests("/profile"));
    EXPECT_EQ(alpha(home->verificationButton), 1);
    setAlpha(home->BNoFinishLabel, 1);

    NotificationCenter::defaultCenter().post("pass");
    EXPECT_EQ(home->verificationInformationLabel->text(), "今日完成订单0,赚取0元");
    EXPECT_EQ(home->verificationInformationLabel->textAlignment(), Qt::AlignHCenter);
    EXPECT_EQ(alpha(home->verificationRemindView), 1);
    EXPECT_EQ(alpha(home->BNoFinishLabel), 0);
    EXPECT_TRUE(home->verificationButton.isNull());
    EXPECT_EQ(home->circleButton->title(), "听单中");
    EXPECT_EQ(alpha(home->stopWorkButton), 1);
    EXPECT_EQ(alpha(home->ListButton), 1);
    ASSERT_TRUE(waitForRequests("/login", 2));
    ASSERT_TRUE(waitForRequests("/profile", 2));
    EXPECT_EQ(home->verificationInformationLabel->text(), "您还未提交身份验证,无法接单");
    EXPECT_EQ(platform::ui::WidgetTree::find(window.get(), "verificationButton"), nullptr);
}

// The current-task page pushes a new home screen on "GoHomepage"; the page, which nobody
// can go back to from there, goes, so a second "GoHomepage" pushes nothing more. The job
// container pops one level.
TEST_F(NavigationTest, TaskScreensOnGoHomepage) {
    addSignedInCourier("13800000095", 2);
    showHome();
    QPointer<NowWorkTableViewController> page = new NowWorkTableViewController;
    nav->pushViewController(page, false);
    post("GoHomepage");
    post("GoHomepage");
    EXPECT_EQ(topClass(), "HomePageViewController");
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(nav->viewControllers().size(), 2);
    ASSERT_TRUE(waitForRequests("/profile", 2)) << "the new home screen signs in";

    backToHome();
    nav->pushViewController(new BusinessDetailViewController, false);
    processEvents();
    post("GoHomepage");
    EXPECT_EQ(top(), home.data());
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

// The job detail screen answers the four job status notifications.
TEST_F(NavigationTest, JobDetailAnswersStatusNotifications) {
    const struct {
        const char* notification;
        QString line, text, picture;
        bool buttonsShown;
    } cases[] = {
        {"orderCancel", "对不起", "客户已取消订单，此次服务已结束。", "fanhui_btn@3x", false},
        {"businessConfirm", "恭喜您",
         "对方邀请您进行上门服务请致电客户服务完成后请客户点击按钮已完成,并对您的服务进行评价", "",
         false},
        {"businessChange", "对不起", "客户已重新匹配服务商点击按钮停单页面", "fanhui_btn@3x",
         false},
        {"businessFinish", "恭喜您", "已完成此次订单, 本次收益35.50", "wancheng_icon@3x", true},
    };
    showHome();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notification);
        auto* detail = new BusinessOrderDetailsTableViewController;
        detail->model.business = std::make_shared<InBusinessDetailModel>();
        detail->model.business->price = 35.5;
        nav->pushViewController(detail, false);
        processEvents();
        EXPECT_FALSE(detail->navigationItem()->rightBarButtonItem()->isHidden());
        post(c.notification);
        ASSERT_NE(detail->cell, nullptr);
        EXPECT_EQ(detail->cell->businessChangeStateLabel->text(), c.line);
        EXPECT_EQ(detail->cell->businessStateContentLabel->text(), c.text);
        EXPECT_EQ(detail->cell->operationImageView->imageName(), c.picture);
        EXPECT_EQ(alpha(detail->cell->continueButton), c.buttonsShown ? 1 : 0);
        EXPECT_TRUE(detail->navigationItem()->rightBarButtonItem()->isHidden());
        backToHome();
    }
}

// Sign-out: "取消" changes nothing; "确定" puts the sign-in screen on top, deletes the
// session cookie, stores "NO" under "phone" and removes the saved session, so the home
// screen below signs in without it when it comes back.
TEST_F(NavigationTest, SignOut) {
    addSignedInCourier("13800000093", 2);
    showHome();
    ASSERT_TRUE(waitForRequests("/profile"));
    tap("leftBarButtonItem");
    advance(400);
    tap("rightBarButtonItem");
    advance(400);
    ASSERT_EQ(topClass(), "SettingTableViewController");

    for (const char* choice : {"取消", "确定"}) {
        tap("quitRegisterButton");
        auto alerts = platform::ui::AlertController::presentedAlerts(window.get());
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first()->title(), "温馨提示");
        EXPECT_EQ(alerts.first()->message(), "确定要退出登录吗");
        QString error;
        ASSERT_TRUE(platform::ui::WidgetTree::tap(alerts.first()->button(QString::fromUtf8(choice)),
                                                  &error));
        advance(400);
        if (QString::fromUtf8(choice) == "取消") {
            EXPECT_EQ(topClass(), "SettingTableViewController");
            EXPECT_FALSE(SessionCookie::saved().isNull());
        }
    }
    EXPECT_EQ(topClass(), "RegisterViewController");
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("phone"), "NO");
    EXPECT_TRUE(SessionCookie::saved().isNull());
    for (const auto& cookie : platform::CookieStore::shared().cookies())
        EXPECT_NE(cookie.name(), "JSESSIONID");

    const size_t logins = service->requestsTo("/login").size();
    backToHome();
    ASSERT_TRUE(waitForRequests("/login", logins + 1));
    const QJsonObject info = lastBody("/login").value("loginInfo").toObject();
    EXPECT_FALSE(info.contains("sessionId"));
    advance(400);
    EXPECT_EQ(topClass(), "RegisterViewController") << "the service no longer knows this device";
}

// The home screen's sign-in still out when the courier signs out (a slow service), then
// answered with success: the reply belongs to the session that ended. It changes nothing:
// no profile, push id or position report goes out for the courier who left, the process's
// courier record stays as the sign-out left it, and the sign-in screen stays on top.
TEST_F(NavigationTest, ASignInAnsweredAfterTheSignOutChangesNothing) {
    const std::string id = addSignedInCourier("13800000094", 2);
    push->setRegistrationID("reg-signed-out");
    service->scriptHeld("/login", R"({"action":"login","state":0,"postman":{"id":")" + id +
                                      R"(","phone":"13800000094","type":0,"state":2}})");
    showHome();
    ASSERT_TRUE(waitFor([&] { return service->requestsTo("/login").size() == 1; }));
    tap("leftBarButtonItem");
    advance(400);
    tap("rightBarButtonItem");
    advance(400);
    ASSERT_EQ(topClass(), "SettingTableViewController");
    tap("quitRegisterButton");
    auto alerts = platform::ui::AlertController::presentedAlerts(window.get());
    ASSERT_EQ(alerts.size(), 1);
    QString error;
    ASSERT_TRUE(platform::ui::WidgetTree::tap(alerts.first()->button("确定"), &error));
    advance(400);
    ASSERT_EQ(topClass(), "RegisterViewController");
    ASSERT_TRUE(waitFor([&] { return platform::RequestManager::allInFlight() == 1; }));
    const auto record = Singletonbrko::shareSingletonbrko().postman;
    const size_t profiles = service->requestsTo("/profile").size();

    service->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return platform::RequestManager::allInFlight() == 0; }));
    advance(60000);
    ASSERT_TRUE(waitFor([&] { return platform::RequestManager::allInFlight() == 0; }));
    EXPECT_EQ(service->requestsTo("/profile").size(), profiles);
    EXPECT_TRUE(service->requestsTo("/postman/pushid").empty());
    EXPECT_TRUE(service->requestsTo("/postman/position").empty());
    EXPECT_EQ(Singletonbrko::shareSingletonbrko().postman, record);
    EXPECT_TRUE(SessionCookie::saved().isNull());
    EXPECT_EQ(topClass(), "RegisterViewController");
}
