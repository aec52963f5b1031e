// A courier's long day with the real parts: order after order pushed through the broker,
// grabbed and cancelled, and the app sent to the background with a task open. Every task
// ends on a fresh home screen; what lies beneath it can no longer be reached, so it goes:
// the screens alive stay the same whatever the number of orders, and the process runs one
// chain of position reports.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include "EndToEnd.h"
#include "dispatch/HomePageViewController.h"
#include "platform/net/RequestManager.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"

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

    // No screen moving and every reply handled. A screen pushed meanwhile (the list a
    // sign-in's reply opens, late on a busy machine) slides in as the clock moves on.
    bool quiet() {
        processEvents();
        if (nav()->isTransitioning()) advance(platform::ui::NavigationController::kTransitionMs);
        return !nav()->isTransitioning() && platform::RequestManager::allInFlight() == 0;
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
    bool backOnHome() {
        for (int lists = 0; lists <= 2; ++lists) {
            const bool settled = waitFor([&] {
                return quiet() &&
                       (qobject_cast<HomePageViewController*>(nav()->topViewController()) ||
                        stackClasses().last() == "ListViewController");
            });
            if (!settled) return false;
            if (stackClasses().last() != "ListViewController") return settledOnHome();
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
// a fresh home screen comes, and the pop-up stays over it and works as it did over its
// task screen, which stays beneath until the pop-up is done with. "提交" cancels the order
// with that reason ("取消成功", a fresh home screen); "取消" only closes the pop-up. Either
// way nothing is left but what any other order leaves.
TEST_P(CancelPopUpOverTheBackground, StaysAndWorksThenItsTaskScreenGoes) {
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
    ASSERT_EQ(platform::ui::CustomAlertView::presented(delegate->window()).size(), 1);
    EXPECT_FALSE(stackClasses().endsWith("WorkDetailsViewController")) << "a fresh home screen";

    ASSERT_TRUE(run(QStringLiteral("tap %1\n").arg(QLatin1String(c.button)) +
                    (c.cancels ? "wait-text 取消成功 20\n" : "") + "advance 1\n"));
    ASSERT_TRUE(backOnHome()) << stackClasses().join(' ').toStdString();
    EXPECT_TRUE(platform::ui::CustomAlertView::presented(delegate->window()).isEmpty());
    expectOnlyTheTwoHomeScreens();

    const auto cancels = service->requestsTo("/postman/order/cancel");
    ASSERT_EQ(cancels.size(), c.cancels ? 1u : 0u);
    if (c.cancels) {
        const QJsonObject body =
            QJsonDocument::fromJson(QByteArray::fromStdString(cancels[0].body)).object();
        EXPECT_EQ(body.value("reason").toString(), reason);
    }
}

INSTANTIATE_TEST_SUITE_P(All, CancelPopUpOverTheBackground,
                         ::testing::Values(PopUpCase{"Submit", "submitButton", true},
                                           PopUpCase{"Cancel", "cancelButton1", false}),
                         [](const auto& info) { return std::string(info.param.name); });
