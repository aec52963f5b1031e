// Task screens whose requests are never answered, against the local service: the request
// ends on the app's clock, its failure hides the progress overlay, and a screen held beneath
// a fresh home screen for that overlay is let go.

#include "BatchScreenEnv.h"

#include <QLineEdit>

#include "core/CodeRequest.h"
#include "dispatch/HomePageViewController.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Toast.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/BatchOrderDetailListViewController.h"
#include "tasks/WorkDetailsViewController.h"

namespace {

using platform::ui::ProgressHUD;

// How a request the courier is waiting for ends, in the tables below: never answered (it
// ends on the app's clock), answered late with success, or answered late with a refusal.
enum class Ending { Never, Success, Refused };

struct EndingCase {
    const char* name;
    Ending ending;
};

constexpr EndingCase kEndings[] = {
    {"never answered", Ending::Never},
    {"answered with success", Ending::Success},
    {"answered with a refusal", Ending::Refused},
};

class RequestTimeOutTest : public BatchScreenEnv {
  protected:
    // A grabbed order's task screen opened and its delivery confirmation sent, the service
    // answering it as `ending` says (held until released, or never); `sentAt` is when it went.
    void confirmDelivery(Ending ending, qint64* sentAt) {
        const std::string path = "/postman/order/sendto";
        grabOrder({{"state", 4}, {"arriveAt", "2026-06-14 11:00:00"}});
        openTask();
        ASSERT_TRUE(tap("NowWorkTotalButton"));
        ASSERT_TRUE(
            platform::ui::WidgetTree::typeText(frame->getVerificationCodeTextField, "123456"));
        if (ending == Ending::Never)
            service->scriptNoAnswer(path);
        else
            service->scriptHeld(path, ending == Ending::Success
                                          ? R"({"state":0,"msg":"成功"})"
                                          : R"({"state":1,"msg":"验证码错误"})");
        const size_t sent = service->requestsTo(path).size();
        ASSERT_TRUE(tap("certainButton"));
        *sentAt = clock->nowMs();
        ASSERT_TRUE(waitSent(path, sent + 1));
    }
    QByteArray topClass() const { return nav->topViewController()->metaObject()->className(); }
    // The progress overlays shown over the window (those of screens held beneath).
    int overlaysOverTheWindow() const {
        int n = 0;
        for (QWidget* overlay : window->overlays())
            if (qobject_cast<ProgressHUD*>(overlay) && !overlay->isHidden()) ++n;
        return n;
    }
};

// The delivery confirmation (a progress overlay, no watchdog) never answered, then a trip to
// the background ("GoHomepage", as the application delegate posts it): the task screen is
// held beneath the fresh home screen with its overlay over the window while its request may
// still answer. The request ends after its time on the app's clock; its failure hides the
// overlay and the task screen goes at once: the home screen is on top, and nothing of the
// task screen is over the window. A second trip finds nothing of it either.
TEST_F(RequestTimeOutTest, ADeliveryConfirmationNeverAnsweredLetsItsHeldScreenGo) {
    grabOrder({{"state", 4}, {"arriveAt", "2026-06-14 11:00:00"}});
    openTask();
    ASSERT_TRUE(tap("NowWorkTotalButton"));
    ASSERT_TRUE(platform::ui::WidgetTree::typeText(frame->getVerificationCodeTextField, "123456"));
    service->scriptNoAnswer("/postman/order/sendto");
    ASSERT_TRUE(tap("certainButton"));
    const qint64 sentAt = clock->nowMs();
    ASSERT_TRUE(waitSent("/postman/order/sendto"));
    ASSERT_TRUE(ProgressHUD::isShown(frame->view()));

    platform::NotificationCenter::defaultCenter().post("GoHomepage");
    advance(platform::ui::NavigationController::kTransitionMs);
    ASSERT_EQ(topClass(), QByteArray("HomePageViewController"));
    EXPECT_TRUE(nav->viewControllers().contains(frame.data())) << "held for its request";
    EXPECT_EQ(overlaysOverTheWindow(), 1);
    // The fresh home screen's own requests are answered; the confirmation is still out.
    ASSERT_TRUE(waitFor([] { return platform::RequestManager::allInFlight() == 1; }));

    advance(sentAt + platform::RequestManager::kTimeoutMs - 1 - clock->nowMs());
    EXPECT_TRUE(nav->viewControllers().contains(frame.data())) << "its request may still answer";
    EXPECT_EQ(overlaysOverTheWindow(), 1);
    advance(1);
    ASSERT_TRUE(waitFor([&] { return frame.isNull(); })) << "let go and destroyed";
    EXPECT_EQ(overlaysOverTheWindow(), 0);
    EXPECT_EQ(topClass(), QByteArray("HomePageViewController"));
    EXPECT_EQ(nav->viewControllers().size(), 2);
    EXPECT_EQ(nav->viewControllers().first(), home);
    EXPECT_TRUE(platform::Log::captured().contains("POST /postman/order/sendto failed: timed out"));

    platform::NotificationCenter::defaultCenter().post("GoHomepage");
    advance(10 * 60 * 1000);
    EXPECT_EQ(topClass(), QByteArray("HomePageViewController"));
    EXPECT_EQ(nav->viewControllers().size(), 2);
    EXPECT_EQ(overlaysOverTheWindow(), 0);
}

// The delivery confirmation held beneath the fresh home screen over one, two and three trips
// to the background, then ending each way: the later trips open no second home screen (the
// held task screen asks, and is refused), and once the request has ended the task screen goes:
// one home screen over the root, nothing over the window, no overlay anywhere.
TEST_F(RequestTimeOutTest, AHeldDeliveryConfirmationOverSeveralTripsEndsWithOneHomeScreen) {
    for (const EndingCase& c : kEndings) {
        for (int trips = 1; trips <= 3; ++trips) {
            SCOPED_TRACE(std::string(c.name) + ", trips " + std::to_string(trips));
            nav->setViewControllers({home});
            settle();
            // Each fresh home screen comes as the first after an update, which signs in no one
            // (this world's courier has no stored phone: a sign-in would open the sign-in screen).
            platform::UserDefaults::standard().removeObjectForKey("CFBundleVersion");
            qint64 sentAt = 0;
            ASSERT_NO_FATAL_FAILURE(confirmDelivery(c.ending, &sentAt));

            for (int trip = 0; trip < trips; ++trip) {
                platform::NotificationCenter::defaultCenter().post("GoHomepage");
                advance(platform::ui::NavigationController::kTransitionMs);
                ASSERT_EQ(topClass(), QByteArray("HomePageViewController"));
                EXPECT_EQ(nav->viewControllers().size(), 3) << "one home screen over the task";
                EXPECT_TRUE(nav->viewControllers().contains(frame.data()));
                EXPECT_EQ(overlaysOverTheWindow(), 1);
            }
            QPointer<platform::ui::ViewController> fresh = nav->topViewController();
            ASSERT_TRUE(waitFor([] { return platform::RequestManager::allInFlight() == 1; }));
            if (c.ending == Ending::Never)
                advance(sentAt + platform::RequestManager::kTimeoutMs - clock->nowMs());
            else
                service->releaseHeld();
            ASSERT_TRUE(waitFor([&] { return frame.isNull(); })) << "let go and destroyed";
            advance(5000);  // a toast of the held screen finishes its time
            EXPECT_EQ(nav->viewControllers(),
                      (QList<platform::ui::ViewController*>{home, fresh.data()}));
            EXPECT_EQ(overlaysOverTheWindow(), 0);
            EXPECT_FALSE(ProgressHUD::isShown(fresh->view()));
            EXPECT_TRUE(window->overlays().isEmpty());
        }
    }
}

// The task screen popped with an animation (the back button) while its delivery confirmation
// is out, and the request ending each way, during the slide or after it: no crash, nothing
// pushed or popped over the home screen, nothing left over the window once a toast has had
// its time, and no timer left on the clock once the request has ended.
TEST_F(RequestTimeOutTest, ATaskScreenPoppedWhileItsConfirmationIsOutChangesNothingWhenItEnds) {
    for (const EndingCase& c : kEndings) {
        for (const bool duringSlide : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (duringSlide ? ", during the slide" : ", after it"));
            qint64 sentAt = 0;
            ASSERT_NO_FATAL_FAILURE(confirmDelivery(c.ending, &sentAt));
            ASSERT_TRUE(ProgressHUD::isShown(frame->view()));

            nav->popViewControllerAnimated(true);
            advance(100);
            ASSERT_TRUE(nav->isTransitioning());
            auto end = [&] {
                if (c.ending == Ending::Never)
                    advance(std::max<qint64>(
                        0, sentAt + platform::RequestManager::kTimeoutMs - clock->nowMs()));
                else
                    service->releaseHeld();
                ASSERT_TRUE(waitFor([] { return platform::RequestManager::allInFlight() == 0; }));
                processEvents();
            };
            if (duringSlide && c.ending != Ending::Never) end();
            advance(platform::ui::NavigationController::kTransitionMs);
            if (!duringSlide || c.ending == Ending::Never) end();
            advance(5000);
            EXPECT_TRUE(frame.isNull());
            EXPECT_EQ(nav->viewControllers(), QList<platform::ui::ViewController*>{home});
            EXPECT_TRUE(window->overlays().isEmpty());
            EXPECT_FALSE(ProgressHUD::isShown(home->view()));
            EXPECT_EQ(clock->pendingCount(), 0) << "nothing left to wake the app";
        }
    }
}

// The batch screen's two requests under its receipt pop-up (the receiver's code and the
// receipt), each with a progress overlay and a watchdog that says nothing at its zero: never
// answered, each ends after its time on the app's clock; its failure hides the overlay and is
// logged (the receipt, which may have been carried out, once the batch has been read again;
// the code, which may have gone, counts as sent), and the pop-up stays for another try.
TEST_F(RequestTimeOutTest, TheBatchScreensRequestsNeverAnsweredHideTheirOverlay) {
    const struct {
        const char* name;
        std::string path;
        const char* tap;
        const char* logged;
    } cases[] = {
        {"receiver's code", "/code", "batchGetCodeButton", "收件人验证码 failed: timed out"},
        {"receipt", "/postman/order/sendto", "batchMaskingSureButton",
         "确认收货 failed: timed out"},
    };
    const QJsonObject held = holdBatch(1, 2, 4, 4);
    openBatch(held.value("id").toString(), 4);
    ASSERT_TRUE(tapInRow(1, "batchOrderSureButton"));
    ASSERT_TRUE(platform::ui::WidgetTree::typeText(batch->batchGetCodeTextField, "123456"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service->scriptNoAnswer(c.path);
        ASSERT_TRUE(tap(c.tap));
        const qint64 sentAt = clock->nowMs();
        ASSERT_TRUE(waitSent(c.path));
        const size_t details = service->requestsTo("/order/batch/detail").size();
        EXPECT_TRUE(ProgressHUD::isShown(batch->view()));
        advance(sentAt + platform::RequestManager::kTimeoutMs - 1 - clock->nowMs());
        EXPECT_TRUE(ProgressHUD::isShown(batch->view()));
        advance(1);
        if (c.path == "/postman/order/sendto") {
            EXPECT_TRUE(ProgressHUD::isShown(batch->view())) << "while the batch is read again";
            ASSERT_TRUE(waitSent("/order/batch/detail", details + 1));
            settle();
        }
        EXPECT_FALSE(ProgressHUD::isShown(batch->view()));
        EXPECT_TRUE(platform::Log::captured().contains(QString::fromUtf8(c.logged)));
        EXPECT_EQ(platform::ui::alpha(batch->batchMaskingView), 1.0) << "the pop-up stays";
        EXPECT_EQ(batch->batchGetCodeTextField->text(), "123456");
        if (c.path == "/code") {
            // The code may have gone: it counts as sent (its countdown runs), and says so.
            EXPECT_TRUE(batch->isCountingDown());
            EXPECT_TRUE(alertTitles().contains(codes::kReceiverMaybeSentText));
            advance(platform::ui::Toast::kLongMs);
        }
    }
}

}  // namespace
