// The task screens' replies without an envelope that says so (no "state", one that is no
// number, no object at all): each is a failure, whatever it carries. The current task's
// detail, the batch's detail and the batch's pick-up change nothing; the receiver's code
// request has one outcome, never a countdown and a toast together, and no empty toast.

#include <QJsonArray>

#include "BatchScreenEnv.h"
#include "core/OrderDetailHelper.h"
#include "platform/ui/Button.h"
#include "platform/ui/WidgetTree.h"
#include "platform/ui/TableView.h"
#include "support/StatelessReplies.h"
#include "tasks/BatchOrderDetailListViewController.h"
#include "tasks/NowWorkTableViewController.h"
#include "tasks/WorkDetailsViewController.h"

namespace {

auto& task() { return OrderDetailHelper::shareOrderDefault(); }

class StatelessTaskRepliesTest : public BatchScreenEnv {};

TEST_F(StatelessTaskRepliesTest, TheCurrentTasksDetailReplacesNothing) {
    const QJsonObject order = grabOrder();
    const QJsonObject other{{"order", QJsonObject{{"id", order.value("id")},
                                                  {"state", 5},
                                                  {"phone", "13999999999"},
                                                  {"sku", "伪造"},
                                                  {"arriveAt", "2026-06-14 11:00:00"}}}};
    for (const auto& c : statelessReplies(other)) {
        SCOPED_TRACE(c.what);
        task().receiverPhone = "13111111111";
        service->scriptJson("/order/detailWithPostman", c.body);
        openTask();
        EXPECT_FALSE(frame->nowWorkVC()->NowWorkOrderModel);
        EXPECT_EQ(task().receiverPhone, "13111111111");
        EXPECT_EQ(task().orderState, 3);
        EXPECT_TRUE(task().PostmanArriveAt.isNull());
        frame.clear();
        nav->popToRootViewControllerAnimated(false);
        processEvents();
        advance(1000);
    }
}

TEST_F(StatelessTaskRepliesTest, TheBatchsDetailAndPickUpChangeNothing) {
    const QJsonObject held = holdBatch(1, 2);
    const QString id = held.value("id").toString();
    openBatch(id, 3);
    const auto model = batch->batchOrderDetailModel();
    ASSERT_TRUE(model);
    QJsonArray three;
    for (int i = 0; i < 3; ++i)
        three.append(QJsonObject{{"id", QStringLiteral("M-%1").arg(i)}, {"state", 5}});
    const QJsonObject finished{{"batch", QJsonObject{{"id", id}, {"state", 5}, {"orders", three}}}};
    for (const auto& c : statelessReplies(finished)) {
        SCOPED_TRACE(c.what);
        service->scriptJson("/order/batch/detail", c.body);
        reappear();
        EXPECT_EQ(batch->batchOrderDetailModel(), model);
        EXPECT_EQ(batch->batchOrderDetailListTableView->numberOfRows(), 2);
        EXPECT_EQ(right(), QStringLiteral("已取货"));
        advance(1000);
    }
    for (const auto& c : statelessReplies()) {
        SCOPED_TRACE(c.what);
        service->scriptJson("/postman/order/batch/take", c.body);
        const size_t before = service->requestsTo("/postman/order/batch/take").size();
        tap("batchRightButton");
        ASSERT_TRUE(waitSent("/postman/order/batch/take", before + 1));
        settle();
        EXPECT_FALSE(alertTitles().contains(QStringLiteral("取货成功")));
        EXPECT_EQ(task().orderState, 3);
        EXPECT_EQ(right(), QStringLiteral("已取货"));
        advance(1000);
    }
}

// The receiver's code on the task page and on the batch screen: the countdown only when
// `result` and the "state" both say the code went; any other reply is one toast, with the
// reply's message or, when it brings none, the screen's own words.
TEST_F(StatelessTaskRepliesTest, TheReceiversCodeHasOneOutcome) {
    const QString notSent = QStringLiteral("验证码发送失败，请重试");
    const struct {
        const char* what;
        const char* body;
        QString toast;  // empty: the countdown, and no toast
    } cases[] = {
        {"result yes, no state", R"({"result":true})", notSent},
        {"result yes, a message, no state", R"({"result":true,"msg":"系统错误"})", "系统错误"},
        {"result yes, refused", R"({"result":true,"state":1,"msg":"发送太频繁"})", "发送太频繁"},
        {"result yes, state a word", R"({"result":true,"state":"ok"})", notSent},
        {"state 0 without result", R"({"state":0})", notSent},
        {"result no, blank message", R"({"result":false,"state":1,"msg":"  "})", notSent},
        {"sent", R"({"result":true,"state":0})", QString()},
    };
    struct Screen {
        const char* name;
        std::function<void()> open;
        const char* button;
        std::function<bool()> counting;
    };
    grabOrder({{"state", 4}, {"arriveAt", "2026-06-14 11:00:00"}});
    const QJsonObject held = holdBatch(1, 2, 4, 4);
    const Screen screens[] = {
        {"task page",
         [&] {
             openTask();
             ASSERT_TRUE(tap("NowWorkTotalButton"));
         },
         "getCodeButton", [&] { return frame->isCountingDown(); }},
        {"batch screen",
         [&] {
             openBatch(held.value("id").toString(), 4);
             ASSERT_TRUE(tapInRow(1, "batchOrderSureButton"));
         },
         "batchGetCodeButton", [&] { return batch->isCountingDown(); }},
    };
    size_t sent = 0;
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        screen.open();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            service->scriptJson("/code", c.body);
            ASSERT_TRUE(tap(screen.button));
            ASSERT_TRUE(waitSent("/code", ++sent));
            settle();
            EXPECT_EQ(screen.counting(), c.toast.isEmpty());
            EXPECT_EQ(alertTitles(), c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
            advance(1000);
        }
    }
}

}  // namespace
