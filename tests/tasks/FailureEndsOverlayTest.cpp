// The task screens' requests failing at once (an HTTP 500): the progress overlay each put up
// is gone a moment after the failure, no watchdog runs on, and no time-out text follows.

#include "BatchScreenEnv.h"

#include <QLineEdit>

#include "core/RequestWatchdog.h"
#include "platform/net/RequestManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/WarningView.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/BatchOrderDetailListViewController.h"
#include "tasks/WorkDetailsViewController.h"
#include "support/UnknownOutcome.h"

namespace {

using platform::ui::ProgressHUD;

class TaskFailureEndsOverlayTest : public BatchScreenEnv {
  protected:
    bool timeOutTextShown() const { return unknown_outcome::timeOutTextShown(window.get()); }
    // Fails the next request to `path` with an HTTP 500, runs `send`, and checks the screen
    // a moment after the failure and a minute later.
    void expectEndedAtOnce(RequestScreen* screen, const std::string& path,
                           const std::function<void()>& send) {
        const size_t before = service->requestsTo(path).size();
        service->scriptStatus(path, 500, R"({"state":500,"msg":"服务器内部错误"})");
        send();
        ASSERT_TRUE(waitSent(path, before + 1));
        ASSERT_TRUE(waitFor([] { return platform::RequestManager::allInFlight() == 0; }));
        processEvents();
        EXPECT_FALSE(ProgressHUD::isShown(screen->view())) << "the overlay is gone";
        EXPECT_FALSE(screen->watchdog().isRunning()) << "the watchdog has stopped";
        advance(61 * 1000);
        EXPECT_FALSE(timeOutTextShown()) << "no time-out for a request answered at once";
    }
};

// The errand task screen: the receiver's code, the delivery confirmation and the cancel.
TEST_F(TaskFailureEndsOverlayTest, TheTaskScreensFailuresEndTheirOverlay) {
    grabOrder({{"state", 4}, {"arriveAt", "2026-06-14 11:00:00"}});
    openTask();
    ASSERT_TRUE(tap("NowWorkTotalButton"));
    ASSERT_TRUE(platform::ui::WidgetTree::typeText(frame->getVerificationCodeTextField, "123456"));
    {
        SCOPED_TRACE("the receiver's code");
        expectEndedAtOnce(frame, "/code", [&] { ASSERT_TRUE(tap("getCodeButton")); });
    }
    {
        SCOPED_TRACE("the delivery confirmation");
        expectEndedAtOnce(frame, "/postman/order/sendto",
                          [&] { ASSERT_TRUE(tap("certainButton")); });
    }
    {
        SCOPED_TRACE("the cancel");
        expectEndedAtOnce(frame, "/postman/order/cancel", [&] { frame->cancelOrderButton(); });
    }
}

// The batch screen: the receiver's code and the receipt of one member.
TEST_F(TaskFailureEndsOverlayTest, TheBatchScreensFailuresEndTheirOverlay) {
    const QJsonObject held = holdBatch(1, 2, 4, 4);
    openBatch(held.value("id").toString(), 4);
    ASSERT_TRUE(tapInRow(1, "batchOrderSureButton"));
    ASSERT_TRUE(platform::ui::WidgetTree::typeText(batch->batchGetCodeTextField, "123456"));
    {
        SCOPED_TRACE("the receiver's code");
        expectEndedAtOnce(batch, "/code", [&] { ASSERT_TRUE(tap("batchGetCodeButton")); });
    }
    {
        SCOPED_TRACE("the receipt");
        expectEndedAtOnce(batch, "/postman/order/sendto",
                          [&] { ASSERT_TRUE(tap("batchMaskingSureButton")); });
    }
}

}  // namespace
