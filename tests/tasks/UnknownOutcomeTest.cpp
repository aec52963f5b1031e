// The task screens' changes whose outcome is unknown, against the local service: each is
// carried out there once, its answer lost or given after the app's time limit, and the screen
// then shows what the service holds (an errand cancelled, a take or a bundle's pick-up done,
// a receiver's code sent, a batch member delivered) and sends nothing again meanwhile.

#include "BatchScreenEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <algorithm>

#include "core/CodeRequest.h"
#include "core/SessionCookie.h"
#include "dispatch/HomePageViewController.h"
#include "core/OrderDetailHelper.h"
#include "core/TaskReadBack.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Toast.h"
#include "platform/ui/View.h"
#include "platform/ui/WarningView.h"
#include "platform/ui/WidgetTree.h"
#include "support/UnknownOutcome.h"
#include "tasks/BatchOrderDetailListViewController.h"
#include "tasks/BatchOrderListTakeCell.h"
#include "tasks/NowWorkTableViewController.h"
#include "tasks/WorkDetailsViewController.h"

namespace {

using Card = NowWorkTableViewController::Card;

enum class Change { ErrandCancel, Take, ReceiverCode, BatchPickUp, BatchReceipt };

class TaskUnknownOutcomeTest : public BatchScreenEnv {
  protected:
    static constexpr const char* kDetail = "/order/detailWithPostman";
    static constexpr const char* kBatchDetail = "/order/batch/detail";

    std::optional<QJsonObject> held(const QJsonObject& order) const {
        return service->service().order(order.value("id").toString().toStdString());
    }
    double points() const { return service->service().courier(courierId)->points; }
    // Waits until the change has been carried out at the service and, for an answer held past
    // the app's time limit, lets the app give it up.
    void carriedOut(const std::function<bool()>& done, bool lost) {
        ASSERT_TRUE(waitFor(done)) << platform::Log::captured().join('\n').toStdString();
        if (!lost) advance(platform::RequestManager::kTimeoutMs);
    }
    bool hudOn(platform::ui::ViewController* screen) const {
        return platform::ui::ProgressHUD::isShown(screen->view());
    }
    // Whether an alert that stays until tapped says `text`.
    bool saidPlainly(const char* text) const {
        for (auto* a : platform::ui::AlertController::presentedAlerts(window.get()))
            if (a->message() == QString::fromUtf8(text)) return true;
        return false;
    }
};

TEST_F(TaskUnknownOutcomeTest, AChangeCarriedOutWithItsAnswerLostOrLateShowsWhatTheServiceHolds) {
    struct Case {
        const char* name;
        Change change;
        bool lost;  // else answered after the app's time limit
    };
    const Case cases[] = {
        {"errand cancel, answer lost", Change::ErrandCancel, true},
        {"errand cancel, answered late", Change::ErrandCancel, false},
        {"take, answer lost", Change::Take, true},
        {"take, answered late", Change::Take, false},
        {"receiver code, answer lost", Change::ReceiverCode, true},
        {"receiver code, answered late", Change::ReceiverCode, false},
        {"batch pick-up, answer lost", Change::BatchPickUp, true},
        {"batch pick-up, answered late", Change::BatchPickUp, false},
        {"batch receipt, answer lost", Change::BatchReceipt, true},
        {"batch receipt, answered late", Change::BatchReceipt, false},
    };
    const char* only = getenv("ONLY_CASE");
    for (const Case& c : cases) {
        if (only && !QString(c.name).contains(only)) continue;
        SCOPED_TRACE(c.name);
        startAtHome();
        switch (c.change) {
            case Change::ErrandCancel: {
                const QJsonObject order = grabOrder();
                openTask();
                const double before = points();
                service->script("/postman/order/cancel", unknown_outcome::carriedOut(c.lost));
                service->script(kDetail, unknown_outcome::heldReadBack());
                const size_t details = service->requestsTo(kDetail).size();
                ASSERT_TRUE(tap("rightBarButtonItem"));
                ASSERT_TRUE(tap("submitButton"));
                ASSERT_NO_FATAL_FAILURE(
                    carriedOut([&] { return held(order)->value("state").toInt() == 2; }, c.lost));
                ASSERT_TRUE(waitSent(kDetail, details + 1));
                // While the order is read again no second cancel can be asked for.
                frame->cancelOrderBtn();
                EXPECT_FALSE(frame->alert2 && frame->alert2->isOpen());
                service->releaseHeld();
                settle();
                EXPECT_EQ(service->requestsTo("/postman/order/cancel").size(), 1u);
                EXPECT_EQ(points(), before - 10) << "cancelled once";
                // Shown as an accepted cancel: its toast and a home screen over the frame.
                EXPECT_TRUE(alertTitles().contains("取消成功"))
                    << alertTitles().join(',').toStdString();
                EXPECT_TRUE(frame.isNull() || nav->topViewController() != frame.data());
                const auto stack = nav->viewControllers();
                EXPECT_TRUE(std::any_of(stack.cbegin(), stack.cend(), [](auto* screen) {
                    return qobject_cast<HomePageViewController*>(screen) != nullptr;
                })) << platform::Log::captured().join('\n').toStdString();
                break;
            }
            case Change::Take: {
                const QJsonObject order = grabOrder({{"arriveAt", "2026-06-14 11:00:00"}});
                openTask();
                ASSERT_EQ(frame->nowWorkVC()->card(), Card::Buy);
                putPhotos(frame->nowWorkVC(), {photoFile("a.png")});
                service->script("/postman/order/take", unknown_outcome::carriedOut(c.lost));
                service->script(kDetail, unknown_outcome::heldReadBack());
                const size_t details = service->requestsTo(kDetail).size();
                ASSERT_TRUE(tap("NowWorkTotalButton"));
                ASSERT_NO_FATAL_FAILURE(
                    carriedOut([&] { return held(order)->value("state").toInt() == 4; }, c.lost));
                ASSERT_TRUE(waitSent(kDetail, details + 1));
                EXPECT_TRUE(tap("NowWorkTotalButton"));  // takes nothing meanwhile
                service->releaseHeld();
                settle();
                EXPECT_EQ(service->requestsTo("/postman/order/take").size(), 1u);
                // Taken: told as an accepted take, never as a failed upload.
                EXPECT_TRUE(alertTitles().contains("已采购成功"))
                    << alertTitles().join(',').toStdString();
                EXPECT_FALSE(alertTitles().contains("照片上传失败，请重试"));
                EXPECT_EQ(frame->nowWorkVC()->card(), Card::Distribution);
                EXPECT_EQ(title(), "已送达");
                EXPECT_TRUE(frame->cancelOrderItem->isHidden());
                break;
            }
            case Change::ReceiverCode: {
                const QJsonObject order =
                    grabOrder({{"state", 4}, {"arriveAt", "2026-06-14 11:00:00"}});
                openTask();
                const std::string receiver = order.value("phone").toString().toStdString();
                service->script("/code", unknown_outcome::carriedOut(c.lost));
                const size_t codes = service->requestsTo("/code").size();
                ASSERT_TRUE(tap("NowWorkTotalButton"));
                ASSERT_TRUE(tap("getCodeButton"));
                ASSERT_NO_FATAL_FAILURE(
                    carriedOut([&] { return !service->codeFor(receiver, 1).empty(); }, c.lost));
                settle();
                // Counted as sent: the countdown runs and the screen says the code may be out.
                EXPECT_TRUE(frame->isCountingDown());
                EXPECT_EQ(platform::ui::alpha(frame->getCodeButton), 0);
                EXPECT_TRUE(alertTitles().contains(codes::kReceiverMaybeSentText))
                    << alertTitles().join(',').toStdString();
                EXPECT_FALSE(platform::ui::WidgetTree::tap(window.get(), "getCodeButton"));
                EXPECT_EQ(service->requestsTo("/code").size(), codes + 1);
                advance(platform::ui::Toast::kLongMs);  // the text closes
                EXPECT_TRUE(frame->isCountingDown());
                // The first code stays good: it confirms the delivery.
                ASSERT_TRUE(platform::ui::WidgetTree::typeText(
                    frame->getVerificationCodeTextField,
                    QString::fromStdString(service->codeFor(receiver, 1))));
                ASSERT_TRUE(tap("certainButton"));
                ASSERT_TRUE(waitSent("/postman/order/sendto"));
                settle();
                EXPECT_EQ(held(order)->value("state").toInt(), 5);
                EXPECT_EQ(title(), "继续接单");
                advance(60000);  // the countdown ends
                break;
            }
            case Change::BatchPickUp: {
                const QJsonObject bundle = holdBatch(1, 2);
                openBatch(bundle.value("id").toString(), 3);
                const std::string id = bundle.value("id").toString().toStdString();
                service->script("/postman/order/batch/take", unknown_outcome::carriedOut(c.lost));
                service->script(kBatchDetail, unknown_outcome::heldReadBack());
                const size_t details = service->requestsTo(kBatchDetail).size();
                // The overlay is up in the turn of the tap, as for the other steps.
                ASSERT_TRUE(tapWithoutEvents(window.get(), "batchRightButton"));
                EXPECT_TRUE(hudOn(batch));
                ASSERT_NO_FATAL_FAILURE(carriedOut(
                    [&] { return service->service().batch(id)->value("state").toInt() == 4; },
                    c.lost));
                ASSERT_TRUE(waitSent(kBatchDetail, details + 1));
                EXPECT_TRUE(hudOn(batch)) << "the batch is read under the overlay";
                batch->batchRightButton();  // a second pick-up: nothing goes
                service->releaseHeld();
                settle();
                EXPECT_EQ(service->requestsTo("/postman/order/batch/take").size(), 1u);
                EXPECT_FALSE(hudOn(batch));
                EXPECT_TRUE(alertTitles().contains("取货成功"))
                    << alertTitles().join(',').toStdString();
                EXPECT_EQ(OrderDetailHelper::shareOrderDefault().orderState, 4);
                EXPECT_EQ(right(), QStringLiteral("联系客服"));
                ASSERT_NE(takeRow(0), nullptr);
                EXPECT_EQ(takeRow(0)->batchOrderTakeStateLabel->text(), QStringLiteral("已取货"));
                break;
            }
            case Change::BatchReceipt: {
                const QJsonObject bundle = holdBatch(1, 2, 4, 4);
                openBatch(bundle.value("id").toString(), 4);
                const QString member = memberId(bundle, 0);
                ASSERT_TRUE(tapInRow(0, "batchOrderSureButton"));
                ASSERT_TRUE(tap("batchGetCodeButton"));
                ASSERT_TRUE(waitSent("/code"));
                settle();
                ASSERT_TRUE(platform::ui::WidgetTree::typeText(
                    batch->batchGetCodeTextField, QString::fromStdString(service->codeFor(
                                                      memberPhone(bundle, 0).toStdString(), 1))));
                service->script("/postman/order/sendto", unknown_outcome::carriedOut(c.lost));
                service->script(kBatchDetail, unknown_outcome::heldReadBack());
                const size_t details = service->requestsTo(kBatchDetail).size();
                ASSERT_TRUE(tapWithoutEvents(window.get(), "batchMaskingSureButton"));
                EXPECT_TRUE(hudOn(batch));
                EXPECT_TRUE(batch->watchdog().isRunning()) << "the receipt has its watchdog";
                ASSERT_NO_FATAL_FAILURE(carriedOut(
                    [&] {
                        const auto order = service->service().order(member.toStdString());
                        return order->value("state").toInt() == 5;
                    },
                    c.lost));
                ASSERT_TRUE(waitSent(kBatchDetail, details + 1));
                EXPECT_TRUE(hudOn(batch)) << "the batch is read under the overlay";
                batch->getCodeCertainButton();  // a second 确定: nothing goes
                service->releaseHeld();
                settle();
                EXPECT_EQ(service->requestsTo("/postman/order/sendto").size(), 1u);
                EXPECT_FALSE(hudOn(batch));
                // Shown as an accepted receipt: its words, the pop-up closed, the row delivered.
                EXPECT_TRUE(alertTitles().contains("订单已完成"))
                    << alertTitles().join(',').toStdString();
                EXPECT_EQ(platform::ui::alpha(batch->batchMaskingView), 0);
                ASSERT_NE(takeRow(0), nullptr);
                EXPECT_EQ(takeRow(0)->batchOrderTakeStateLabel->text(), QStringLiteral("已送达"));
                advance(60000);  // the code's countdown ends
                break;
            }
        }
    }
}

// The state read again after a cancel says nothing when it cannot be read: the screen says
// plainly that nobody can tell, and the order stays the courier's task on screen.
TEST_F(TaskUnknownOutcomeTest, ACancelWhoseStateCannotBeReadSaysSo) {
    grabOrder();
    openTask();
    service->script("/postman/order/cancel", unknown_outcome::carriedOut(true));
    service->scriptStatus(kDetail, 502);
    const size_t details = service->requestsTo(kDetail).size();
    ASSERT_TRUE(tap("rightBarButtonItem"));
    ASSERT_TRUE(tap("submitButton"));
    ASSERT_TRUE(waitSent(kDetail, details + 1));
    settle();
    EXPECT_TRUE(saidPlainly(taskread::kNotKnownText));
    EXPECT_EQ(nav->topViewController(), frame.data());
    EXPECT_FALSE(hudOn(frame));
}

// A delivery whose outcome stays unknown (its answer lost, its read failing too) is never
// sent blind again: the next 确定 reads the order first. Still unreadable, the plain words come
// again and nothing goes; readable, the delivery the service holds shows as made.
TEST_F(TaskUnknownOutcomeTest, ADeliveryWhoseOutcomeStaysUnknownIsReadBeforeItCanGoAgain) {
    const QJsonObject order = grabOrder({{"state", 4}, {"arriveAt", "2026-06-14 11:00:00"}});
    openTask();
    const std::string receiver = order.value("phone").toString().toStdString();
    ASSERT_TRUE(tap("NowWorkTotalButton"));
    ASSERT_TRUE(tap("getCodeButton"));
    ASSERT_TRUE(waitSent("/code"));
    settle();
    ASSERT_TRUE(
        platform::ui::WidgetTree::typeText(frame->getVerificationCodeTextField,
                                           QString::fromStdString(service->codeFor(receiver, 1))));
    service->script("/postman/order/sendto", unknown_outcome::carriedOut(true));
    service->scriptStatus(kDetail, 502, "{}", false);
    auto unknownSaid = [&] {
        int n = 0;
        for (auto* a : platform::ui::AlertController::presentedAlerts(window.get()))
            if (a->message() == QString::fromUtf8(taskread::kNotKnownText)) ++n;
        return n;
    };
    auto closeAlerts = [&] {
        for (auto* a : platform::ui::AlertController::presentedAlerts(window.get()))
            a->dismissWithClickedButtonIndex(0, false);
        settle();
    };
    size_t details = service->requestsTo(kDetail).size();
    ASSERT_TRUE(tap("certainButton"));
    ASSERT_TRUE(waitSent(kDetail, details + 1));
    settle();
    ASSERT_EQ(held(order)->value("state").toInt(), 5) << "carried out at the service";
    EXPECT_EQ(unknownSaid(), 1);
    closeAlerts();

    // Unreadable still: said again, nothing sent.
    details = service->requestsTo(kDetail).size();
    ASSERT_TRUE(tap("certainButton"));
    ASSERT_TRUE(waitSent(kDetail, details + 1));
    settle();
    EXPECT_EQ(unknownSaid(), 1);
    EXPECT_FALSE(hudOn(frame));
    closeAlerts();

    // Readable: the delivery is shown as the service holds it.
    service->clearScripts();
    details = service->requestsTo(kDetail).size();
    ASSERT_TRUE(tap("certainButton"));
    ASSERT_TRUE(waitSent(kDetail, details + 1));
    settle();
    EXPECT_EQ(service->requestsTo("/postman/order/sendto").size(), 1u);
    EXPECT_TRUE(alertTitles().contains("订单已完成")) << alertTitles().join(',').toStdString();
    EXPECT_EQ(title(), "继续接单");
    advance(60000);  // the code's countdown ends
}

}  // namespace

namespace {

// What an order's detail read again says: only the service's own word that the order is not
// the courier's (or no longer in a task's state) counts as gone; a lost session or a reply
// without an envelope tells nothing.
TEST(TaskReadBackTest, AnOrdersDetailTellsTaskGoneOrNothing) {
    using taskread::Held;
    const struct {
        const char* reply;
        Held held;
    } cases[] = {
        {R"({"state":0,"order":{"id":"7","state":4}})", Held::Task},
        {R"({"state":"0","order":{"id":"7","state":"3"}})", Held::Task},
        {R"({"state":0,"order":{"id":"7","state":2}})", Held::Gone},
        {R"({"state":0,"order":{"id":"7","state":-1}})", Held::Gone},
        {R"({"state":1,"msg":"订单不存在"})", Held::Gone},
        {R"({"state":3,"msg":"请先登录"})", Held::NotRead},
        {R"({"state":0})", Held::NotRead},
        {R"({"state":0,"order":{"id":"7"}})", Held::NotRead},
        {R"({"msg":"订单不存在"})", Held::NotRead},
        {R"([1,2])", Held::NotRead},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const QJsonDocument doc = QJsonDocument::fromJson(c.reply);
        const QJsonValue reply = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
        EXPECT_EQ(taskread::ofOrder(reply), c.held);
    }
}

}  // namespace
