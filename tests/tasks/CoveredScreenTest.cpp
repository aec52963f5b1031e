// A task screen covered by a newer screen while its change is out, against the local service:
// the change's outcome (answered, given up at the app's time limit and read again, or refused)
// comes while the screen is covered. Nothing of it shows over the newer screen; back on top,
// the screen shows the outcome's words once and its record as the service holds it, and what
// the outcome does to the stack (a fresh home screen) happens then. A receiver's code asked
// on one task screen leaves another's code button as it was.

#include "BatchScreenEnv.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>

#include "core/BusinessOrderDetailHelper.h"
#include "core/RequestWatchdog.h"
#include "core/SessionCookie.h"
#include "dispatch/HomePageViewController.h"
#include "platform/app/Application.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/WarningView.h"
#include "platform/ui/WidgetTree.h"
#include "support/UnknownOutcome.h"
#include "tasks/BatchOrderDetailListViewController.h"
#include "tasks/BatchOrderListTakeCell.h"
#include "tasks/BusinessOrderDetailsTableViewController.h"
#include "tasks/NowWorkTableViewController.h"
#include "tasks/WorkDetailsViewController.h"
#include "tasks/jobs/BusinessOrderDetailsCell.h"

namespace {

enum class Change { ErrandCancel, JobCancel, ErrandTake, BatchReceipt };
enum class Answer { WhileCovered, TimedOut, Refused };

const char* changeName(Change c) {
    switch (c) {
        case Change::ErrandCancel:
            return "errand cancel";
        case Change::JobCancel:
            return "job cancel";
        case Change::ErrandTake:
            return "errand take";
        case Change::BatchReceipt:
            break;
    }
    return "batch member's receipt";
}

const char* answerName(Answer a) {
    switch (a) {
        case Answer::WhileCovered:
            return "answered while covered";
        case Answer::TimedOut:
            return "timed out while covered";
        case Answer::Refused:
            break;
    }
    return "refused while covered";
}

class CoveredScreenTest : public BatchScreenEnv {
  protected:
    static constexpr const char* kRefusal = "操作失败：订单状态已变更";

    // The change's own path, scripted as the answer says.
    void scriptChange(const std::string& path, Answer answer) {
        if (answer == Answer::Refused) {
            service->scriptHeld(path, std::string(R"({"state":1,"msg":")") + kRefusal + "\"}");
            return;
        }
        service::ScriptedReply reply = unknown_outcome::carriedOut(false);
        if (answer == Answer::WhileCovered) {
            reply.delayMs = 0;
            reply.held = true;
        }
        service->script(path, reply);
    }

    // Covers the screen on top with a plain one, then lets the change's outcome come.
    void coverAndAnswer(const std::string& path, Answer answer) {
        ASSERT_TRUE(waitSent(path));
        cover = new platform::ui::ViewController;
        cover->setTitle("cover");
        nav->pushViewController(cover, false);
        processEvents();
        if (answer == Answer::TimedOut)
            advance(platform::RequestManager::kTimeoutMs);  // given up; read again
        else
            service->releaseHeld();
        settle();
        advance(100);
        settle();
    }

    void uncover() {
        nav->popViewControllerAnimated(false);
        processEvents();
        settle();
    }

    // How many shown boxes and warnings read `text`.
    int shownTimes(const QString& text) const {
        int n = int(alertTitles().count(text));
        for (auto* warning : window->findChildren<platform::ui::WarningView*>())
            if (warning->isVisible() && warning->isAnimating() && warning->label()->text() == text)
                ++n;
        return n;
    }

    bool homeOnTop() const {
        return qobject_cast<HomePageViewController*>(nav->topViewController()) != nullptr;
    }

    QPointer<platform::ui::ViewController> cover;
};

TEST_F(CoveredScreenTest, AnOutcomeThatCameWhileCoveredShowsOnceBackOnTopWithTheRecordAsHeld) {
    const Change changes[] = {Change::ErrandCancel, Change::JobCancel, Change::ErrandTake,
                              Change::BatchReceipt};
    const Answer answers[] = {Answer::WhileCovered, Answer::TimedOut, Answer::Refused};
    for (Change change : changes) {
        for (Answer answer : answers) {
            SCOPED_TRACE(std::string(changeName(change)) + ", " + answerName(answer));
            startAtHome();
            QPointer<platform::ui::ViewController> screen;
            QString words;  // what the outcome says
            std::string path;
            switch (change) {
                case Change::ErrandCancel: {
                    const QJsonObject order = grabOrder();
                    screen = openTask();
                    path = "/postman/order/cancel";
                    scriptChange(path, answer);
                    ASSERT_TRUE(tap("rightBarButtonItem"));
                    ASSERT_TRUE(tap("submitButton"));
                    words = answer == Answer::Refused ? kRefusal : "取消成功";
                    break;
                }
                case Change::JobCancel: {
                    const QString id =
                        service->service()
                            .addJob(
                                {{"state", 3}, {"postmanId", QString::fromStdString(courierId)}})
                            .value("id")
                            .toString();
                    BusinessOrderDetailHelper::manager().businessId = id;
                    screen = new BusinessOrderDetailsTableViewController;
                    nav->pushViewController(screen, false);
                    settle();
                    path = "/postman/business/cancel";
                    scriptChange(path, answer);
                    ASSERT_TRUE(tap("rightBarButtonItem"));
                    ASSERT_TRUE(tap("submitButton"));
                    words = answer == Answer::Refused ? kRefusal : "服务取消成功";
                    break;
                }
                case Change::ErrandTake: {
                    grabOrder({{"arriveAt", "2026-06-14 11:00:00"}});
                    screen = openTask();
                    putPhotos(frame->nowWorkVC(), {photoFile("a.png")});
                    path = "/postman/order/take";
                    scriptChange(path, answer);
                    ASSERT_TRUE(tap("NowWorkTotalButton"));
                    words = answer == Answer::Refused ? kRefusal : "已采购成功";
                    break;
                }
                case Change::BatchReceipt: {
                    const QJsonObject held = holdBatch(1, 2, 4, 4);
                    screen = openBatch(held.value("id").toString(), 4);
                    ASSERT_TRUE(tapInRow(0, "batchOrderSureButton"));
                    ASSERT_TRUE(tap("batchGetCodeButton"));
                    const std::string phone = memberPhone(held, 0).toStdString();
                    ASSERT_TRUE(waitFor([&] { return !service->codeFor(phone, 1).empty(); }));
                    settle();
                    ASSERT_TRUE(platform::ui::WidgetTree::typeText(
                        batch->batchGetCodeTextField,
                        QString::fromStdString(service->codeFor(phone, 1))));
                    path = "/postman/order/sendto";
                    scriptChange(path, answer);
                    ASSERT_TRUE(tap("batchMaskingSureButton"));
                    words = answer == Answer::Refused ? kRefusal : "订单已完成";
                    break;
                }
            }
            ASSERT_NO_FATAL_FAILURE(coverAndAnswer(path, answer));

            // Covered: nothing of the outcome over the newer screen, nothing done to the stack.
            EXPECT_EQ(nav->topViewController(), cover.data());
            EXPECT_EQ(shownTimes(words), 0) << alertTitles().join(',').toStdString();
            EXPECT_FALSE(alertTitles().contains(QString::fromUtf8(RequestWatchdog::kTimeOutText)));
            ASSERT_TRUE(screen);
            EXPECT_FALSE(screen->kept().isEmpty()) << "the outcome waits for its screen";
            EXPECT_EQ(service->requestsTo(path).size(), 1u);

            // Back on top: the words once, and the record as the service holds it.
            uncover();
            EXPECT_EQ(shownTimes(words), 1) << alertTitles().join(',').toStdString() << "\n"
                                            << platform::Log::captured().join('\n').toStdString();
            EXPECT_TRUE(!screen || screen->kept().isEmpty());
            const bool made = answer != Answer::Refused;
            switch (change) {
                case Change::ErrandCancel:
                case Change::JobCancel:
                    // Made: the screen goes for a fresh home screen, through its own door now;
                    // refused: the task is still the courier's, cancel offered as before.
                    EXPECT_EQ(homeOnTop(), made)
                        << platform::Log::captured().join('\n').toStdString();
                    if (made) {
                        EXPECT_TRUE(!screen || nav->topViewController() != screen.data());
                    } else if (change == Change::ErrandCancel) {
                        EXPECT_EQ(title(), "已到达取货地点");
                        EXPECT_FALSE(frame->cancelOrderItem->isHidden());
                    } else {
                        auto* job =
                            qobject_cast<BusinessOrderDetailsTableViewController*>(screen.data());
                        EXPECT_EQ(job->cell->businessChangeStateLabel->text(), "抢单成功");
                        EXPECT_FALSE(job->cancelOrderItem->isHidden());
                    }
                    break;
                case Change::ErrandTake:
                    EXPECT_EQ(nav->topViewController(), screen.data());
                    EXPECT_EQ(title(), made ? "已送达" : "已取货");
                    EXPECT_EQ(frame->nowWorkVC()->card(),
                              made ? NowWorkTableViewController::Card::Distribution
                                   : NowWorkTableViewController::Card::Buy);
                    EXPECT_EQ(frame->cancelOrderItem->isHidden(), made);
                    break;
                case Change::BatchReceipt: {
                    EXPECT_EQ(nav->topViewController(), screen.data());
                    BatchOrderListTakeCell* row = takeRow(0);
                    ASSERT_NE(row, nullptr);
                    EXPECT_EQ(row->batchOrderTakeStateLabel->text(), made ? "已送达" : "已取货");
                    // A delivered member offers no receipt any more.
                    EXPECT_EQ(row->batchOrderSureButton->title() == "确认收货", !made);
                    break;
                }
            }
            // Shown once: nothing of it comes again.
            advance(5000);
            settle();
            EXPECT_EQ(shownTimes(words), 0);
            EXPECT_EQ(service->requestsTo(path).size(), 1u);
        }
    }
}

// A record that moved at the service while its screen was covered, without any request of the
// screen's own: shown again, the screen reads it and shows it as held, with no step offered.
TEST_F(CoveredScreenTest, ARecordThatMovedWhileCoveredShowsAsHeldWithNoStepForIt) {
    // An errand the service no longer gives as the courier's.
    grabOrder();
    openTask();
    ASSERT_EQ(title(), "已到达取货地点");
    nav->pushViewController(new platform::ui::ViewController, false);
    processEvents();
    service->scriptJson("/order/detailWithPostman", R"({"state":1,"msg":"订单不存在"})");
    uncover();
    EXPECT_EQ(title(), "订单已失效，返回首页");
    EXPECT_TRUE(frame->cancelOrderItem->isHidden());
    ASSERT_TRUE(tap("NowWorkTotalButton"));
    settle();
    EXPECT_TRUE(service->requestsTo("/postman/order/arrive").empty());
    EXPECT_TRUE(qobject_cast<HomePageViewController*>(nav->topViewController()));

    // A job the customer cancelled while its screen was covered.
    nav->setViewControllers({home});
    settle();
    const QString id = service->service()
                           .addJob({{"state", 3}, {"postmanId", QString::fromStdString(courierId)}})
                           .value("id")
                           .toString();
    BusinessOrderDetailHelper::manager().businessId = id;
    QPointer<BusinessOrderDetailsTableViewController> job =
        new BusinessOrderDetailsTableViewController;
    nav->pushViewController(job, false);
    settle();
    ASSERT_EQ(job->cell->businessChangeStateLabel->text(), "抢单成功");
    nav->pushViewController(new platform::ui::ViewController, false);
    processEvents();
    ASSERT_EQ(service->service().moveJob(id.toStdString(), "cancel", {}, false, false), "");
    uncover();
    EXPECT_EQ(job->cell->businessChangeStateLabel->text(), "对不起");
    EXPECT_EQ(job->cell->businessStateContentLabel->text(), "客户已取消订单，此次服务已结束。");
    EXPECT_EQ(job->cell->operationImageView->imageName(),
              BusinessOrderDetailsTableViewController::kReturnPicture);
    EXPECT_TRUE(job->cancelOrderItem->isHidden());

    // An errand on top while the app was in the background: read again on its return.
    nav->setViewControllers({home});
    settle();
    grabOrder();
    openTask();
    ASSERT_EQ(title(), "已到达取货地点");
    platform::Application::shared().enterBackground();
    service->scriptJson("/order/detailWithPostman", R"({"state":1,"msg":"订单不存在"})");
    const size_t details = service->requestsTo("/order/detailWithPostman").size();
    platform::Application::shared().enterForeground();
    ASSERT_TRUE(waitSent("/order/detailWithPostman", details + 1));
    settle();
    EXPECT_EQ(title(), "订单已失效，返回首页");
    EXPECT_TRUE(frame->cancelOrderItem->isHidden());
}

// The receiver's code asked on one task screen starts that screen's countdown alone: the batch
// screen beneath keeps its code button, and the errand's own countdown runs.
TEST_F(CoveredScreenTest, AReceiversCodeAskedOnOneScreenLeavesAnothersCodeButtonAsItWas) {
    const QJsonObject held = holdBatch(1, 2, 4, 4);
    openBatch(held.value("id").toString(), 4);
    ASSERT_TRUE(tapInRow(0, "batchOrderSureButton"));
    const QJsonObject order = grabOrder({{"state", 4}, {"arriveAt", "2026-06-14 11:00:00"}});
    openTask();
    ASSERT_TRUE(tap("NowWorkTotalButton"));
    ASSERT_TRUE(tap("getCodeButton"));
    ASSERT_TRUE(waitFor([&] {
        return !service->codeFor(order.value("phone").toString().toStdString(), 1).empty();
    }));
    settle();
    EXPECT_TRUE(frame->isCountingDown());
    EXPECT_FALSE(batch->isCountingDown());

    nav->popViewControllerAnimated(false);
    processEvents();
    settle();
    EXPECT_EQ(platform::ui::alpha(batch->batchGetCodeButton), 1.0);
    EXPECT_FALSE(batch->isCountingDown());
    ASSERT_TRUE(tap("batchGetCodeButton"));
    settle();
    EXPECT_FALSE(service->codeFor(memberPhone(held, 0).toStdString(), 1).empty());
    EXPECT_TRUE(batch->isCountingDown());
}

}  // namespace
