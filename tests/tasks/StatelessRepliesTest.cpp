// The task screens' replies without an envelope that says so (no "state", one that is no
// number, no object at all): each is a failure, whatever it carries. The current task's
// detail, the batch's detail and the batch's pick-up change nothing.

#include <QJsonArray>

#include "BatchScreenEnv.h"
#include "core/OrderDetailHelper.h"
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

}  // namespace
