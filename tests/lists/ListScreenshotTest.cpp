// Both containers with rows from the local service, driven by a drive script that taps
// the tabs and saves screenshots. Runs only when COURIER_SHOTS_DIR names a folder.

#include <QDir>

#include "app/DriveScript.h"
#include "core/PostmanImformationHelper.h"
#include "dispatch/lists/HomepageListViewTableViewController.h"
#include "dispatch/lists/ListViewController.h"
#include "dispatch/lists/NewHomepageViewController.h"
#include "ListsTestEnv.h"

namespace {

class ListScreenshotTest : public ListsTestEnv {
  protected:
    void SetUp() override {
        out = qEnvironmentVariable("COURIER_SHOTS_DIR");
        if (out.isEmpty()) GTEST_SKIP() << "COURIER_SHOTS_DIR not set";
        ListsTestEnv::SetUp();
        QDir().mkpath(out);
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
        s.addBatch({{"type", 2},
                    {"state", 3},
                    {"orders", QJsonArray{QJsonObject{{"state", 3}, {"postman", me}},
                                          QJsonObject{{"state", 3}, {"postman", me}}}}});
        addOwnOrder({{"type", 3}, {"state", 5}, {"evaluation", 5}});
        addOwnOrder({{"type", 1}, {"state", 5}});
    }
    QString out;
};

TEST_F(ListScreenshotTest, BothContainers) {
    auto* lists = open<NewHomepageViewController>();
    DriveScript drive(clock, out);
    lists->NewhomePageListVC()->cellAt(3);  // scrolled to the batch and the far order
    auto result = drive.run(QString::fromUtf8("screenshot lists-grab-scrolled.png\n"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    lists->NewhomePageListVC()->cellAt(0);
    result =
        drive.run(QString::fromUtf8("screenshot lists-grab.png\n"
                                    "tap acceptButton\n"
                                    "screenshot lists-accepted.png\n"
                                    "tap finishButton\n"
                                    "screenshot lists-finished.png\n"
                                    "tap NoListButton\n"
                                    "tap GrabSingleButton\n"
                                    "wait-name WorkDetailsViewController 5\n"
                                    "advance 1\n"
                                    "screenshot lists-grabbed.png\n"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    popTop();
    popTop();
    open<ListViewController>();
    result =
        drive.run(QString::fromUtf8("screenshot mine-accepted.png\n"
                                    "tap finishButton\n"
                                    "screenshot mine-finished.png\n"
                                    "tap-text 客户评价: 未评价\n"
                                    "wait-name WorkDetailsViewController 5\n"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
}

}  // namespace
