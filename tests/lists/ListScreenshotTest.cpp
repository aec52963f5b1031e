// Both containers with rows from the local service, driven by a drive script that taps
// the tabs, checks what each shows and saves screenshots (to COURIER_SHOTS_DIR when it
// names a folder).

#include "app/DriveScript.h"
#include "core/PostmanImformationHelper.h"
#include "dispatch/lists/HomepageListViewTableViewController.h"
#include "dispatch/lists/ListViewController.h"
#include "dispatch/lists/NewHomepageViewController.h"
#include "ListsTestEnv.h"
#include "support/Screenshots.h"

namespace {

// Seeds open orders north of the courier at 60 m, 850 m, about 1.3 km (0.012 degrees, the batch)
// and 2300 m. It also seeds the courier's own orders in states 3, 4 and 5 and in each type, so
// every row kind appears in both lists.
class ListScreenshotTest : public ListsTestEnv {
  protected:
    void SetUp() override {
        ListsTestEnv::SetUp();
        signInCourier();
        const QString me = QString::fromStdString(courierId);
        auto& s = service->service();
        // Open orders around the courier, single and batch.
        addOpenOrderAt(60, {{"type", 1}, {"start", QString::fromUtf8("郑州市金水区花园路")}});
        addOpenOrderAt(850, {{"type", 2}, {"price", 36.5}});
        s.addBatch({{"type", 1},
                    {"cnt", 3},
                    {"startLatitude", kLatitude + 0.012},
                    {"startLongitude", kLongitude}});
        addOpenOrderAt(2300, {{"type", 3}});
        // The courier's own orders in every state and kind.
        addOwnOrder({{"type", 1}, {"state", 3}, {"remark", QString::fromUtf8("请尽快送达，谢谢")}});
        addOwnOrder({{"type", 2}, {"state", 4}, {"tip", 3.0}});
        // The batch's orders name the courier themselves because addBatch is called on the service
        // directly, not through addOwnOrder, which sets the postman elsewhere.
        s.addBatch({{"type", 2},
                    {"state", 3},
                    {"orders", QJsonArray{QJsonObject{{"state", 3}, {"postman", me}},
                                          QJsonObject{{"state", 3}, {"postman", me}}}}});
        addOwnOrder({{"type", 3}, {"state", 5}, {"evaluation", 5}});
        addOwnOrder({{"type", 1}, {"state", 5}});
    }
};

// One test walks both containers in order: the grab list scrolled and unscrolled, its accepted and
// finished tabs, a grab that leads to the work details screen, then the mine list; each drive run
// must succeed and return screenshots that arePhoneShots accepts.
TEST_F(ListScreenshotTest, BothContainers) {
    auto* lists = open<NewHomepageViewController>();
    DriveScript drive(clock, testshots::dir());
    // Asking for cell 0 below scrolls back to the top, so the first open order's pickup address is
    // on screen for the expect line.
    lists->NewhomePageListVC()->cellAt(3);  // scrolled to the batch and the far order
    auto result = drive.run(QString::fromUtf8("screenshot lists-grab-scrolled.png\n"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(testshots::arePhoneShots(result.screenshots));
    lists->NewhomePageListVC()->cellAt(0);
    // Remarks must show only on the accepted tab and evaluations only on the finished tab, where
    // an evaluated and an unevaluated order both appear; after the details screen opens the clock
    // advances by 1 before the last shot.
    result =
        drive.run(QString::fromUtf8("expect 订单列表\n"
                                    "expect 取货地址: 郑州市金水区花园路国基路口\n"
                                    "screenshot lists-grab.png\n"
                                    "tap acceptButton\n"
                                    "expect 备注 : 请尽快送达，谢谢\n"
                                    "expect 已接单\n"
                                    "expect 已取货\n"
                                    "expect-not 客户评价: 5\n"
                                    "screenshot lists-accepted.png\n"
                                    "tap finishButton\n"
                                    "expect 客户评价: 5\n"
                                    "expect 客户评价: 未评价\n"
                                    "expect-not 备注 : 请尽快送达，谢谢\n"
                                    "screenshot lists-finished.png\n"
                                    "tap NoListButton\n"
                                    "tap GrabSingleButton\n"
                                    "wait-name WorkDetailsViewController 5\n"
                                    "advance 1\n"
                                    "screenshot lists-grabbed.png\n"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(testshots::arePhoneShots(result.screenshots));
    // Two pops undo the two pushes, the work details screen and the grab lists container, before
    // the mine list is opened.
    popTop();
    popTop();
    open<ListViewController>();
    // Tapping the unevaluated finished order opens its details, the same screen the grab reached.
    result =
        drive.run(QString::fromUtf8("expect 我的订单\n"
                                    "expect 备注 : 请尽快送达，谢谢\n"
                                    "screenshot mine-accepted.png\n"
                                    "tap finishButton\n"
                                    "expect 客户评价: 5\n"
                                    "screenshot mine-finished.png\n"
                                    "tap-text 客户评价: 未评价\n"
                                    "wait-name WorkDetailsViewController 5\n"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(testshots::arePhoneShots(result.screenshots));
}

}  // namespace
