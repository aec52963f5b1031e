// The current-task holders: one instance each, values kept until a writer overwrites them.

#include "core/BusinessOrderDetailHelper.h"
#include "core/OrderDetailHelper.h"
#include "support/AppTestEnv.h"

using TaskHoldersTest = AppTestEnv;

TEST_F(TaskHoldersTest, ABatchGrabLeavesTheSingleOrdersValues) {
    auto& task = OrderDetailHelper::shareOrderDefault();
    EXPECT_EQ(&task, &OrderDetailHelper::shareOrderDefault());
    EXPECT_TRUE(task.OrderId.isNull());
    EXPECT_TRUE(task.PostmanArriveAt.isEmpty());
    EXPECT_EQ(task.orderState, 0);

    // A single order, then a batch that sets only its id and state.
    task.OrderId = "o1";
    task.orderState = 3;
    task.orderType = 2;
    task.orderStartLatitude = 34.7466;
    task.orderStartLongitude = 113.6253;
    OrderDetailHelper::shareOrderDefault().OrderId = "b7";
    OrderDetailHelper::shareOrderDefault().orderState = 3;
    EXPECT_EQ(task.OrderId, "b7");
    EXPECT_EQ(task.orderType, 2);
    EXPECT_DOUBLE_EQ(task.orderStartLatitude, 34.7466);

    auto& jobs = BusinessOrderDetailHelper::manager();
    EXPECT_EQ(&jobs, &BusinessOrderDetailHelper::manager());
    EXPECT_TRUE(jobs.businessNowWorkNewDataSourceAry.isEmpty());
    jobs.businessId = "j1";
    EXPECT_EQ(BusinessOrderDetailHelper::manager().businessId, "j1");
}
