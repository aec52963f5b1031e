// A courier's long day with the real parts: order after order pushed through the broker,
// grabbed and cancelled, and the app sent to the background with a task open. Every task
// ends on a fresh home screen; what lies beneath it can no longer be reached, so it goes:
// the screens alive stay the same whatever the number of orders, and the process runs one
// chain of position reports.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPointer>

#include "EndToEnd.h"
#include "dispatch/HomePageViewController.h"
#include "dispatch/lists/AcceptListTableViewController.h"
#include "platform/net/RequestManager.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WidgetTree.h"
#include "support/Screenshots.h"
#include "tasks/NowWorkTableViewController.h"
#include "tasks/WorkDetailsViewController.h"

namespace {

// One order offered to the courier and grabbed, ending on the task screen.
QString grab() {
    QFile file(QStringLiteral(COURIER_SOURCE_DIR "/tour/grab.drive"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class LongDay : public EndToEnd {
  protected:
    void SetUp() override {
        EndToEnd::SetUp();
        // The delegate keeps the home screen at the root of the stack.
        courierId = launchOnDuty("13800000777");
        ASSERT_FALSE(courierId.empty());
        ASSERT_NE(delegate->homepageVC(), nullptr);
    }

    bool run(const QString& script) {
        DriveScript runner(clock, out.path());
        runner.setVariable("courierId", QString::fromStdString(courierId));
        const DriveScript::Result result = runner.run(script);
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        return result.ok;
    }

    platform::ui::NavigationController* nav() const {
        return qobject_cast<platform::ui::NavigationController*>(
            delegate->window()->rootViewController());
    }

    // The screens alive in the window, by class (screens in a stack or not, pages of a frame).
    QMap<QString, int> liveScreens() const {
        QMap<QString, int> count;
        for (auto* screen : delegate->window()->findChildren<platform::ui::ViewController*>())
            ++count[QString::fromLatin1(screen->metaObject()->className())];
        return count;
    }

    QStringList stackClasses() const {
        QStringList classes;
        for (auto* screen : nav()->viewControllers())
            classes << QString::fromLatin1(screen->metaObject()->className());
        return classes;
    }

    // No screen moving and every reply handled (but `waited`, replies a test holds back).
    // A screen pushed meanwhile (the list a sign-in's reply opens, late on a busy machine)
    // slides in as the clock moves on.
    bool quiet(int waited = 0) {
        processEvents();
        if (nav()->isTransitioning()) advance(platform::ui::NavigationController::kTransitionMs);
        return !nav()->isTransitioning() && platform::RequestManager::allInFlight() <= waited;
    }

    // Back on a fresh home screen: the transition over, what it let go destroyed, every
    // reply handled.
    bool settledOnHome() {
        return waitFor([&] {
            return quiet() && qobject_cast<HomePageViewController*>(nav()->topViewController());
        });
    }

    // The same, once the lists of accepted orders, which a home screen opens by itself when
    // the courier holds one (at its sign-in, and again on a return to the foreground), have
    // been closed.
    bool backOnHome(int waited = 0) {
        for (int lists = 0; lists <= 2; ++lists) {
            const bool settled = waitFor([&] {
                return quiet(waited) &&
                       (qobject_cast<HomePageViewController*>(nav()->topViewController()) ||
                        stackClasses().last() == "ListViewController");
            });
            if (!settled) return false;
            if (stackClasses().last() != "ListViewController") return waited > 0 || settledOnHome();
            if (!run("tap leftBarButtonItem\nadvance 1\n")) return false;
        }
        return false;
    }

    // What stays beneath the newest home screen: the delegate's home screen, nothing else.
    void expectOnlyTheTwoHomeScreens() {
        EXPECT_EQ(stackClasses().join(' ').toStdString(),
                  "HomePageViewController HomePageViewController");
        EXPECT_EQ(nav()->viewControllers().first(), delegate->homepageVC());
        const QMap<QString, int> live = liveScreens();
        EXPECT_EQ(live.value("HomePageViewController"), 2) << live.keys().join(' ').toStdString();
        EXPECT_EQ(live.value("WorkDetailsViewController"), 0);
        EXPECT_EQ(live.value("NowWorkTableViewController"), 0);
        EXPECT_EQ(live.value("ListViewController"), 0);
    }

    size_t positionReports() const { return service->requestsTo("/postman/position").size(); }

    std::string courierId;
};

}  // namespace

// Orders grabbed and cancelled: each cancel pushes a fresh home screen and the task screen
// and the home screen before it go; the observers stay as many as after the first order;
// one position report goes out every 20 s.
TEST_F(LongDay, OrdersGrabbedAndCancelledLeaveTheSameScreensAndOneChainOfReports) {
    auto& center = platform::NotificationCenter::defaultCenter();
    int observersAfterFirst = -1;
    for (int order = 1; order <= 4; ++order) {
        SCOPED_TRACE(order);
        ASSERT_TRUE(run(grab() + "tap rightBarButtonItem\n"
                                 "advance 0.3\n"
                                 "tap submitButton\n"
                                 "wait-name HomePageViewController 20\n"
                                 "advance 1\n"));
        ASSERT_TRUE(backOnHome());
        expectOnlyTheTwoHomeScreens();
        if (observersAfterFirst < 0) observersAfterFirst = center.observerCount();
        EXPECT_EQ(center.observerCount(), observersAfterFirst);
    }
    EXPECT_EQ(service->requestsTo("/postman/order/cancel").size(), 4u);

    // One report a cycle, whatever the number of home screens there were.
    service->clearRequests();
    for (int cycle = 1; cycle <= 3; ++cycle) {
        advance(20000);
        ASSERT_TRUE(waitFor([&] {
            processEvents();
            return positionReports() >= size_t(cycle) &&
                   platform::RequestManager::allInFlight() == 0;
        }));
    }
    EXPECT_EQ(positionReports(), 3u);
}

// The app sent to the background with a task open pushes a fresh home screen; the task
// screen goes with its requests: the detail it was waiting for is aborted, and the reply
// let go afterwards changes nothing.
TEST_F(LongDay, ReturnsFromTheBackgroundWithATaskOpenLeaveTheSameScreens) {
    const std::string detail = "/order/detailWithPostman";
    auto& center = platform::NotificationCenter::defaultCenter();
    int observersAfterFirst = -1;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const size_t asked = service->requestsTo(detail).size();
        service->scriptHeld(detail, R"({"state":0,"msg":"成功"})");
        ASSERT_TRUE(run(grab()));
        ASSERT_TRUE(waitFor([&] { return service->requestsTo(detail).size() > asked; }));
        ASSERT_TRUE(run("background\nadvance 1\n"));
        ASSERT_TRUE(backOnHome()) << "the released page's detail is still waited for";
        expectOnlyTheTwoHomeScreens();
        service->releaseHeld();
        service->clearScripts();
        ASSERT_TRUE(run("foreground\nadvance 1\n"));
        // Back in the foreground the accepted list opens over the newest home screen.
        ASSERT_TRUE(backOnHome());
        expectOnlyTheTwoHomeScreens();
        if (observersAfterFirst < 0) observersAfterFirst = center.observerCount();
        EXPECT_EQ(center.observerCount(), observersAfterFirst);
    }
}

namespace {

struct PopUpCase {
    const char* name;
    const char* button;
    bool cancels;
};

void PrintTo(const PopUpCase& c, std::ostream* os) { *os << c.name; }

class CancelPopUpOverTheBackground : public LongDay,
                                     public ::testing::WithParamInterface<PopUpCase> {};

}  // namespace

// The cancel pop-up open with a reason typed when a call sends the app to the background:
// a fresh home screen comes, and the pop-up is not over it: covered with its task screen,
// which nobody can go back to, it goes with that screen ("提交" and "取消" are not there to
// tap), and nothing is sent. Nothing is left but what any other order leaves.
TEST_P(CancelPopUpOverTheBackground, GoesWithItsTaskScreen) {
    const PopUpCase& c = GetParam();
    const QString reason = QStringLiteral("顾客要求改天再送");
    ASSERT_TRUE(run(grab() +
                    "tap rightBarButtonItem\n"
                    "advance 0.3\n"
                    "type textView " +
                    reason +
                    "\n"
                    "background\n"
                    "advance 1\n"
                    "foreground\n"
                    "advance 1\n"));
    ASSERT_TRUE(waitFor([&] { return quiet(); }));
    EXPECT_TRUE(platform::ui::CustomAlertView::presented(delegate->window()).isEmpty());
    EXPECT_FALSE(stackClasses().endsWith("WorkDetailsViewController")) << "a fresh home screen";

    DriveScript runner(clock, out.path());
    EXPECT_FALSE(runner.run(QStringLiteral("tap %1\n").arg(QLatin1String(c.button))).ok)
        << "the pop-up is not over the fresh home screen";
    ASSERT_TRUE(backOnHome()) << stackClasses().join(' ').toStdString();
    EXPECT_TRUE(platform::ui::CustomAlertView::presented(delegate->window()).isEmpty());
    expectOnlyTheTwoHomeScreens();
    EXPECT_TRUE(service->requestsTo("/postman/order/cancel").empty());
}

INSTANTIATE_TEST_SUITE_P(All, CancelPopUpOverTheBackground,
                         ::testing::Values(PopUpCase{"Submit", "submitButton", true},
                                           PopUpCase{"Cancel", "cancelButton1", false}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// What becomes of a task screen held beneath a fresh home screen (its cancel was out when the
// app went to the background), or of one whose pop-up or photo sheet was open then.
enum class Outcome {
    CancelledPastAGrab,  // the cancel's reply comes after the courier grabbed order B
    Refused,             // the service refuses the cancel
    Failed,              // the request fails: the screen goes, no time-out follows
    TimedOut,            // no reply at all
    Cancelled,           // (the task opened from the accepted list) cancelled
    CancelledBackOnTop,  // the courier goes back to the task screen before the reply comes
    FailedPastATrip,     // the request fails before the trip: nothing holds the screen
    TimedOutPastTrips,   // no reply at all while the app goes to the background twice more
    PopUpOpen,           // the cancel pop-up still open: it goes with its screen
    PhotoSheetOpen,      // the photo sheet open: likewise
};

struct HeldCase {
    const char* name;
    Outcome outcome;
    bool fromAcceptedList = false;
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldTaskScreen : public LongDay, public ::testing::WithParamInterface<HeldCase> {
  protected:
    template <typename Screen>
    Screen* top() const {
        return qobject_cast<Screen*>(nav()->topViewController());
    }

    // The task screen of the order just grabbed, opened again from the accepted list: the
    // task's back button, the list the home screen opens for the courier who holds an order,
    // and its first row.
    bool openFromAcceptedList() {
        if (!run("tap leftBarButtonItem\nadvance 1\n")) return false;
        AcceptListTableViewController* list = nullptr;
        const bool shown = waitFor([&] {
            if (!quiet() || stackClasses().last() != "ListViewController") return false;
            list = delegate->window()->findChild<AcceptListTableViewController*>();
            return list && list->tableView()->numberOfRows() > 0;
        });
        if (!shown) return false;
        list->didSelectRow(0);
        return waitFor([&] { return quiet() && top<WorkDetailsViewController>(); });
    }

    // The progress overlay shown over the window.
    bool progressOverTheWindow() const {
        for (QWidget* overlay : delegate->window()->overlays())
            if (qobject_cast<platform::ui::ProgressHUD*>(overlay) && overlay->isVisible())
                return true;
        return false;
    }

    void shoot(const QString& name) {
        const QString path = testshots::path(name);
        ASSERT_TRUE(platform::ui::WidgetTree::saveScreenshot(delegate->window(), path));
        QString why;
        EXPECT_TRUE(testshots::arePhoneShots({path}, &why)) << why.toStdString();
    }

    // Moves the app's clock on a second at a time until `text` shows, for at most `seconds`.
    bool shownWithin(const QString& text, int seconds) {
        for (int second = 0; second < seconds; ++second) {
            if (!run("advance 1\n")) return false;
            if (platform::ui::WidgetTree::visibleTexts(delegate->window()).contains(text))
                return true;
        }
        return false;
    }

    void expectCancelledWith(const QString& reason) {
        const auto cancels = service->requestsTo("/postman/order/cancel");
        ASSERT_EQ(cancels.size(), 1u);
        const QJsonObject body =
            QJsonDocument::fromJson(QByteArray::fromStdString(cancels[0].body)).object();
        EXPECT_EQ(body.value("reason").toString(), reason);
    }
};

}  // namespace

// A task screen whose cancel is out when the app goes to the background is held beneath the
// fresh home screen for its request: its progress overlay shows over the window, but what
// the reply would say (the refusal, the time-out, "取消成功") is not shown over another screen;
// a late reply changes nothing above the held screen (order B's task screen stays). Back on
// top, it is shown as on any screen. A screen whose pop-up (or photo sheet) is open then has
// it covered with it: it is let go as any other, its pop-up closed, and nothing is sent.
// Then nothing is left but what any other order leaves; the same whether the task screen
// came from the offer or from the accepted list.
TEST_P(HeldTaskScreen, ShowsWhatComesOfItThenGoes) {
    const HeldCase& c = GetParam();
    const std::string cancelPath = "/postman/order/cancel";
    const QString reason = QStringLiteral("顾客要求改天再送");
    const QString timeOut = QString::fromUtf8(RequestWatchdog::kTimeOutText);
    const bool popUpOpen = c.outcome == Outcome::PopUpOpen || c.outcome == Outcome::PhotoSheetOpen;
    auto shown = [&](const QString& text) {
        return platform::ui::WidgetTree::visibleTexts(delegate->window()).contains(text);
    };

    ASSERT_TRUE(run(grab()));
    if (c.fromAcceptedList) ASSERT_TRUE(openFromAcceptedList());
    QPointer<WorkDetailsViewController> taskA = top<WorkDetailsViewController>();
    ASSERT_TRUE(taskA);
    if (c.outcome == Outcome::PhotoSheetOpen) {
        // At the pick-up point: the card with the goods photos, once its replies are in.
        ASSERT_TRUE(run("tap NowWorkTotalButton\nwait-text 已取货 20\n"));
        ASSERT_TRUE(waitFor([&] {
            advance(200);
            QWidget* slot = platform::ui::WidgetTree::find(delegate->window(), "firstImageView");
            return quiet() && slot && platform::ui::isShown(slot) &&
                   delegate->window()->overlays().isEmpty();
        }));
        ASSERT_TRUE(run("tap firstImageView\nadvance 0.5\nexpect 从相册选择\n"));
    } else {
        ASSERT_TRUE(run("tap rightBarButtonItem\nadvance 0.3\ntype textView " + reason + "\n"));
    }
    // Its cancel goes out before the trip; its reply, where there is one, comes after it.
    int out = 0;
    if (!popUpOpen) {
        service::ScriptedReply reply;
        reply.held = true;
        reply.body = R"({"state":0,"msg":"成功"})";
        switch (c.outcome) {
            case Outcome::Refused:
                reply.body = R"({"state":1,"msg":"订单已进入配送不能取消"})";
                break;
            case Outcome::Failed:
                reply.status = 500;
                reply.body = "{}";
                break;
            case Outcome::FailedPastATrip:
                reply.held = false;
                reply.status = 500;
                reply.body = "{}";
                break;
            case Outcome::TimedOut:
            case Outcome::TimedOutPastTrips:
                reply.held = false;
                reply.noAnswer = true;
                break;
            default:
                break;
        }
        service->script(cancelPath, reply);
        ASSERT_TRUE(run("tap submitButton\n"));
        ASSERT_TRUE(waitFor([&] { return service->requestsTo(cancelPath).size() == 1; }));
        if (c.outcome == Outcome::FailedPastATrip)
            ASSERT_TRUE(waitFor([&] { return quiet() && !progressOverTheWindow(); }));
        else
            out = 1;
    }
    ASSERT_TRUE(run("background\nadvance 1\nforeground\nadvance 1\n"));
    ASSERT_TRUE(waitFor([&] { return quiet(out); }));
    EXPECT_TRUE(platform::ui::CustomAlertView::presented(delegate->window()).isEmpty());
    EXPECT_FALSE(shown(QStringLiteral("从相册选择")));
    if (popUpOpen || c.outcome == Outcome::FailedPastATrip) {
        EXPECT_FALSE(taskA) << "nothing holds it: its pop-up covered, or its request ended";
        EXPECT_TRUE(service->requestsTo(cancelPath).size() == (popUpOpen ? 0u : 1u));
        EXPECT_FALSE(shownWithin(timeOut, 31));
    } else {
        ASSERT_TRUE(taskA);
        ASSERT_NE(nav()->topViewController(), taskA.data()) << "held beneath a fresh home screen";
        EXPECT_TRUE(progressOverTheWindow());
        if (c.fromAcceptedList)
            EXPECT_EQ(stackClasses().join(' ').toStdString(),
                      "HomePageViewController WorkDetailsViewController ListViewController")
                << "held beneath the list it was opened from; the home screen beneath the list "
                   "opens no second one over it on the return to the foreground";
    }

    switch (c.outcome) {
        case Outcome::CancelledPastAGrab: {
            // Meanwhile the courier closes the lists and grabs order B.
            ASSERT_TRUE(backOnHome(1));
            ASSERT_TRUE(run(grab()));
            ASSERT_TRUE(waitFor([&] { return quiet(1); }));
            QPointer<WorkDetailsViewController> taskB = top<WorkDetailsViewController>();
            ASSERT_TRUE(taskB && taskB != taskA);
            service->releaseHeld();
            ASSERT_TRUE(waitFor([&] { return quiet() && !taskA; }));
            EXPECT_FALSE(shown(QStringLiteral("取消成功"))) << "A's toast over B's task screen";
            shoot(QStringLiteral("held-cancelled-under-task-b.png"));
            EXPECT_EQ(nav()->topViewController(), taskB.data()) << "B's task screen stays on top";
            EXPECT_EQ(stackClasses().join(' ').toStdString(),
                      "HomePageViewController HomePageViewController WorkDetailsViewController");
            expectCancelledWith(reason);
            // B's own cancel ends the day as every order does.
            ASSERT_TRUE(
                run("advance 1.5\n"
                    "tap rightBarButtonItem\n"
                    "advance 0.3\n"
                    "tap submitButton\n"
                    "wait-text 取消成功 20\n"
                    "advance 1\n"));
            break;
        }
        case Outcome::Refused:
            service->releaseHeld();
            ASSERT_TRUE(waitFor([&] { return quiet(); }));
            ASSERT_TRUE(run("advance 1\nexpect-not 订单已进入配送不能取消\n"));
            shoot(QStringLiteral("held-refused-not-over-home.png"));
            ASSERT_TRUE(run("advance 1.5\n"));
            expectCancelledWith(reason);
            break;
        case Outcome::Failed:
            service->releaseHeld();
            ASSERT_TRUE(waitFor([&] { return quiet(); }));
            EXPECT_FALSE(progressOverTheWindow());
            // A failure answered ends the watchdog too: nothing holds the screen, and no
            // time-out text comes for a request that was answered.
            ASSERT_TRUE(run("advance 1\n"));
            EXPECT_FALSE(taskA) << "let go once its request failed";
            EXPECT_FALSE(shownWithin(timeOut, 31));
            break;
        case Outcome::TimedOut:
            ASSERT_TRUE(run("advance 30\nadvance 1\n"));
            EXPECT_FALSE(shown(timeOut)) << "the held screen's time-out over the home screen";
            // The cancel may have been carried out: the order is read again under the
            // overlay, which goes once it is read.
            ASSERT_TRUE(waitFor([&] { return quiet(1) && !progressOverTheWindow(); }));
            ASSERT_TRUE(run("advance 1.5\n"));
            break;
        case Outcome::Cancelled:
            service->releaseHeld();
            ASSERT_TRUE(waitFor([&] { return quiet() && !taskA; }));
            expectCancelledWith(reason);
            break;
        case Outcome::CancelledBackOnTop: {
            // Back through the list to the task screen, its cancel still waited for.
            ASSERT_TRUE(run("tap leftBarButtonItem\nadvance 1\n"));
            ASSERT_TRUE(waitFor([&] { return quiet(1) && top<WorkDetailsViewController>(); }));
            ASSERT_EQ(nav()->topViewController(), taskA.data());
            EXPECT_FALSE(progressOverTheWindow()) << "back over its own view";
            EXPECT_TRUE(platform::ui::ProgressHUD::isShown(taskA->view()));
            // It takes the screen's touches as it does on a screen never held: the arrival
            // waits for the cancel's reply.
            QString why;
            EXPECT_FALSE(
                platform::ui::WidgetTree::tap(delegate->window(), "NowWorkTotalButton", &why));
            EXPECT_TRUE(why.contains("ProgressHUD")) << why.toStdString();
            service->releaseHeld();
            ASSERT_TRUE(run("wait-text 取消成功 20\nadvance 1\n"));
            expectCancelledWith(reason);
            EXPECT_TRUE(service->requestsTo("/postman/order/arrive").empty());
            break;
        }
        case Outcome::TimedOutPastTrips: {
            // Each trip finds the task screen held and opens no second fresh home screen; the
            // accepted list the home screen opens on the return comes once.
            for (int trip = 0; trip < 2; ++trip) {
                SCOPED_TRACE(trip);
                ASSERT_TRUE(run("background\nadvance 1\nforeground\nadvance 1\n"));
                ASSERT_TRUE(waitFor([&] { return quiet(1); }));
                EXPECT_TRUE(taskA) << "held while its cancel is out";
                EXPECT_TRUE(progressOverTheWindow());
                const QStringList stack = stackClasses();
                EXPECT_EQ(stack.count("HomePageViewController"), 2)
                    << stack.join(' ').toStdString();
                EXPECT_EQ(stack.count("WorkDetailsViewController"), 1);
                EXPECT_LE(stack.count("ListViewController"), 1);
            }
            EXPECT_FALSE(shownWithin(timeOut, 30)) << "not over the home screen";
            // The cancel may have been carried out: the order is read again under the
            // overlay, which goes once it is read.
            ASSERT_TRUE(waitFor([&] { return quiet() && !progressOverTheWindow(); }));
            ASSERT_TRUE(run("advance 1.5\n"));
            break;
        }
        case Outcome::FailedPastATrip:
        case Outcome::PopUpOpen:
        case Outcome::PhotoSheetOpen:
            break;
    }
    // A write is not aborted with its screen: the one never answered stays in flight.
    ASSERT_TRUE(backOnHome(c.outcome == Outcome::TimedOut ? 1 : 0))
        << stackClasses().join(' ').toStdString();
    EXPECT_FALSE(taskA);
    EXPECT_TRUE(platform::ui::CustomAlertView::presented(delegate->window()).isEmpty());
    if (popUpOpen && c.fromAcceptedList) {
        // The list pops the task screen it opened on going to the background, and nothing
        // holds it there: no fresh home screen comes of it.
        EXPECT_EQ(stackClasses().join(' ').toStdString(), "HomePageViewController");
        EXPECT_EQ(liveScreens().value("WorkDetailsViewController"), 0);
        return;
    }
    // Its reply pushed the fresh home screen: on top, or with nothing opened since (the list it
    // was opened from was there when it was held).
    expectOnlyTheTwoHomeScreens();
}

INSTANTIATE_TEST_SUITE_P(
    All, HeldTaskScreen,
    ::testing::Values(HeldCase{"CancelReplyPastAGrab", Outcome::CancelledPastAGrab},
                      HeldCase{"CancelRefused", Outcome::Refused},
                      HeldCase{"CancelFailed", Outcome::Failed},
                      HeldCase{"CancelTimedOut", Outcome::TimedOut},
                      HeldCase{"PhotoSheetOpen", Outcome::PhotoSheetOpen},
                      HeldCase{"FromTheAcceptedList", Outcome::Cancelled, true},
                      HeldCase{"BackOnTopTakesTouches", Outcome::CancelledBackOnTop, true},
                      HeldCase{"FailureHoldsNothingOnTheTrip", Outcome::FailedPastATrip},
                      HeldCase{"TimedOutPastTwoMoreTrips", Outcome::TimedOutPastTrips},
                      HeldCase{"PopUpOpen", Outcome::PopUpOpen},
                      HeldCase{"PopUpOpenFromTheAcceptedList", Outcome::PopUpOpen, true}),
    [](const auto& info) { return std::string(info.param.name); });
