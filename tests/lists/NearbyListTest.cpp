// The grab list against the local service: paging by limit, replies and failures, row
// distances, grabs of single and batch orders and of service jobs.

#include <QAbstractButton>
#include <QJsonDocument>
#include <QUrlQuery>

#include "core/BusinessOrderDetailHelper.h"
#include "core/GrabReadBack.h"
#include "core/OrderDetailHelper.h"
#include "core/PostmanImformationHelper.h"
#include "core/Singletonbrko.h"
#include "dispatch/lists/HomepageListViewTableViewController.h"
#include "dispatch/lists/ListCells.h"
#include "dispatch/lists/ListPictures.h"
#include "platform/ui/Button.h"
#include "dispatch/lists/NewHomepageViewController.h"
#include "ListsTestEnv.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/log/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WidgetTree.h"
#include "support/UnknownOutcome.h"
#include "tasks/BatchOrderDetailListViewController.h"
#include "tasks/BusinessOrderDetailsTableViewController.h"
#include "tasks/WorkDetailsViewController.h"

using platform::ui::WidgetTree;

namespace {

class NearbyListTest : public ListsTestEnv {
  protected:
    HomepageListViewTableViewController* openList() {
        container = open<NewHomepageViewController>();
        return container->NewhomePageListVC();
    }
    QString priceLine(HomepageListViewTableViewController* list, int row) {
        HomeListCell* cell = list->cellAt(row);
        return cell ? cell->priceHomelistLabel->text() : QStringLiteral("<no row>");
    }
    void grab(HomepageListViewTableViewController* list, int row) {
        QAbstractButton* button = list->grabButton(row);
        ASSERT_NE(button, nullptr);
        QString error;
        ASSERT_TRUE(WidgetTree::tap(button, &error)) << error.toStdString();
        settle();
    }
    NewHomepageViewController* container = nullptr;
};

TEST_F(NearbyListTest, LimitsGrowByTenFromEachShowingAndAPullAsksForTen) {
    signInCourier();
    auto* list = openList();
    auto& where = PostmanImformationHelper::manager();
    // The courier moves after the list was shown: load-more keeps the snapshot.
    where.nowLatitude = 34.8;
    where.nowLongtitude = 113.7;

    QString error;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(WidgetTree::tap(list->refreshFooter(), &error)) << error.toStdString();
        settle();
    }
    drag(list->tableView(), 20, 260);  // pull to refresh
    settle();
    list->refreshFooter()->beginRefreshing();
    settle();

    const auto asked = queries("/order/list");
    ASSERT_EQ(asked.size(), 6u);
    const struct {
        const char* limit;
        const char* latitude;
        const char* longitude;
    } expected[] = {{"10", "34.746600", "113.625300"}, {"10", "34.746600", "113.625300"},
                    {"20", "34.746600", "113.625300"}, {"30", "34.746600", "113.625300"},
                    {"10", "34.800000", "113.700000"}, {"40", "34.746600", "113.625300"}};
    for (size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(asked[i].queryItemValue("page"), "1");
        EXPECT_EQ(asked[i].queryItemValue("limit"), expected[i].limit);
        EXPECT_EQ(asked[i].queryItemValue("latitude"), expected[i].latitude);
        EXPECT_EQ(asked[i].queryItemValue("longitude"), expected[i].longitude);
    }
    EXPECT_EQ(list->limitCount(), 40);
    EXPECT_FALSE(list->refreshHeader()->isRefreshing());
    EXPECT_FALSE(list->refreshFooter()->isRefreshing());

    // Shown again: the count starts over.
    nav->pushViewController(new platform::ui::ViewController, false);
    popTop();
    settle();
    EXPECT_EQ(list->limitCount(), 0);
    EXPECT_EQ(lastQuery("/order/list").queryItemValue("limit"), "10");
}

TEST_F(NearbyListTest, RowsShowMetresBelowAHundredAndKilometresFromIt) {
    signInCourier(0, 1);
    addOpenOrderAt(30, {{"type", 1}, {"mileage", 2.5}});
    addOpenOrderAt(1500, {{"type", 2}, {"mileage", 4.0}, {"price", 18}});
    auto* list = openList();
    ASSERT_EQ(list->newHomelistAry().size(), 2);
    EXPECT_EQ(priceLine(list, 0), QString::fromUtf8("全程共2.5公里, 据您30米"));
    EXPECT_EQ(priceLine(list, 1),
              QString::fromUtf8("全程共4.0公里, 据您1.5公里, 本次需垫付金额18.00元"));
    EXPECT_EQ(list->cellAt(1)->typeHomeList->pictureName(), "mai_zi_icon@3x");
}

TEST_F(NearbyListTest, RefusedReplyEmptiesRowsAndShowsItsMessageForThreeSeconds) {
    signInCourier();
    addOpenOrderAt(200);
    auto* list = openList();
    ASSERT_EQ(list->newHomelistAry().size(), 1);

    service->scriptJson("/order/list", R"({"state":5,"msg":"附近暂无订单"})");
    list->loadRefreshData();
    settle();
    EXPECT_TRUE(list->newHomelistAry().isEmpty());
    auto alerts = platform::ui::AlertController::presentedAlerts(window.get());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->title(), QString::fromUtf8("附近暂无订单"));
    EXPECT_EQ(alerts[0]->actionTitles(), QStringList{QString::fromUtf8("取消")});
    advance(2999);
    EXPECT_TRUE(showing(QString::fromUtf8("附近暂无订单")));
    advance(1);
    EXPECT_FALSE(showing(QString::fromUtf8("附近暂无订单")));
}

TEST_F(NearbyListTest, FailedRequestKeepsRowsAndShowsATwoSecondBox) {
    signInCourier();
    addOpenOrderAt(200);
    auto* list = openList();
    service->scriptStatus("/order/list", 500);
    list->refreshFooter()->beginRefreshing();
    settle();
    EXPECT_EQ(list->newHomelistAry().size(), 1);
    EXPECT_FALSE(list->refreshFooter()->isRefreshing());
    auto alerts = platform::ui::AlertController::presentedAlerts(window.get());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->title(), QString::fromUtf8("数据请求失败"));
    EXPECT_FALSE(alerts[0]->message().isEmpty());
    EXPECT_TRUE(alerts[0]->actionTitles().isEmpty());
    advance(1999);
    EXPECT_TRUE(showing(QString::fromUtf8("数据请求失败")));
    advance(1);
    EXPECT_FALSE(showing(QString::fromUtf8("数据请求失败")));
}

TEST_F(NearbyListTest, SingleGrabFillsTheTaskAndOpensTheTaskScreenWithoutAMessage) {
    signInCourier();
    const QJsonObject order = addOpenOrderAt(120, {{"type", 2}, {"phone", "13700000009"}});
    auto* list = openList();
    grab(list, 0);

    const auto body =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(service->requestsTo("/postman/order/catch").back().body))
            .object();
    EXPECT_EQ(body.value("id").toString(), order.value("id").toString());
    const auto& task = OrderDetailHelper::shareOrderDefault();
    EXPECT_EQ(task.OrderId, order.value("id").toString());
    EXPECT_EQ(task.orderState, 3);
    EXPECT_EQ(task.orderType, 2);
    EXPECT_EQ(task.receiverPhone, "13700000009");
    EXPECT_DOUBLE_EQ(task.orderStartLatitude, order.value("startLatitude").toDouble());
    EXPECT_DOUBLE_EQ(task.orderEndLongitude, order.value("endLongitude").toDouble());
    EXPECT_DOUBLE_EQ(task.orderMilleage, order.value("mileage").toDouble());
    EXPECT_NE(qobject_cast<WorkDetailsViewController*>(nav->topViewController()), nullptr);
    EXPECT_TRUE(platform::ui::AlertController::presentedAlerts(window.get()).isEmpty());
    EXPECT_EQ(list->newHomelistAry().size(), 1);  // not reloaded after a grab
}

TEST_F(NearbyListTest, BatchGrabAsksForTheBatchAndOpensTheBatchScreen) {
    signInCourier();
    const QJsonObject batch = service->service().addBatch({{"type", 2},
                                                           {"cnt", 2},
                                                           {"startLatitude", kLatitude + 0.001},
                                                           {"startLongitude", kLongitude}});
    auto* list = openList();
    ASSERT_EQ(list->newHomelistAry().size(), 1);
    grab(list, 0);
    const QString batchId = batch.value("id").toString();
    EXPECT_EQ(
        QUrlQuery(QUrl(QString::fromStdString(lastTarget("/postman/order/batch/catch"))).query())
            .queryItemValue("id"),
        batchId);
    EXPECT_EQ(OrderDetailHelper::shareOrderDefault().OrderId, batchId);
    EXPECT_EQ(OrderDetailHelper::shareOrderDefault().orderState, 3);
    EXPECT_NE(qobject_cast<BatchOrderDetailListViewController*>(nav->topViewController()), nullptr);
}

TEST_F(NearbyListTest, RefusedGrabShowsTheMessageAndChangesNothing) {
    signInCourier();
    addOpenOrderAt(120);
    auto* list = openList();
    // Another courier was quicker.
    service->scriptJson("/postman/order/catch", R"({"state":1,"msg":"订单已被抢"})");
    OrderDetailHelper::shareOrderDefault().OrderId = "earlier";
    grab(list, 0);
    EXPECT_TRUE(showing(QString::fromUtf8("订单已被抢")));
    EXPECT_EQ(OrderDetailHelper::shareOrderDefault().OrderId, "earlier");
    EXPECT_EQ(nav->topViewController(), container);
    advance(1000);
    EXPECT_FALSE(showing(QString::fromUtf8("订单已被抢")));
}

// A grab from the list whose answer is lost, or comes after the app's time limit, has been
// carried out: under the list's overlay the courier's orders are read again (no grab goes out
// meanwhile, however it is tapped) and the order that is his opens as on success, never told
// it was lost. When his orders cannot be read either, the list says plainly that it cannot
// tell, and the next tap reads them again before any grab is sent.
TEST_F(NearbyListTest, AGrabWithItsOutcomeUnknownOpensTheOrderTheServiceGaveTheCourier) {
    signInCourier();
    struct Case {
        const char* name;
        bool lost;       // the answer lost at once; else it would come after the time limit
        bool readFails;  // the first read of his orders fails too
    };
    const Case cases[] = {{"answered after the time limit", false, false},
                          {"answer lost", true, false},
                          {"answer lost, his orders unread", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nav->setViewControllers({nav->viewControllers().first()});
        settle();
        service->clearRequests();
        const QJsonObject order = addOpenOrderAt(120);
        auto* list = openList();
        ASSERT_EQ(list->newHomelistAry().size(), 1);
        service->script("/postman/order/catch", unknown_outcome::carriedOut(c.lost));
        if (c.readFails)
            service->scriptStatus("/postman/order/list", 503, "{}");
        else
            service->script("/postman/order/list", unknown_outcome::heldReadBack());
        QString error;
        ASSERT_TRUE(WidgetTree::tap(list->grabButton(0), &error)) << error.toStdString();
        waitForRequests("/postman/order/catch", 1);
        if (!c.lost) advance(30000);  // the app gives the grab up
        waitForRequests("/postman/order/list", 1);
        if (c.readFails) {
            settle();
            EXPECT_TRUE(platform::ui::AlertController::presentedAlerts().size() >= 1);
            bool told = false;
            for (auto* alert : platform::ui::AlertController::presentedAlerts())
                told = told || alert->message() == QString::fromUtf8(grabs::kUnknownText);
            EXPECT_TRUE(told);
            EXPECT_EQ(qobject_cast<WorkDetailsViewController*>(nav->topViewController()), nullptr);
            // The next tap reads his orders again first: the order is his, nothing is sent.
            list->GrabSingleButtonClick(list->grabButton(0));
            waitForRequests("/postman/order/list", 2);
        } else {
            EXPECT_TRUE(platform::ui::ProgressHUD::isShown(list->view()));
            EXPECT_FALSE(WidgetTree::tap(list->grabButton(0), &error)) << "covered";
            list->GrabSingleButtonClick(list->grabButton(0));  // and guarded
            service->releaseHeld();
        }
        settle();
        EXPECT_EQ(service->requestsTo("/postman/order/catch").size(), 1u);  // sent once
        EXPECT_EQ(OrderDetailHelper::shareOrderDefault().OrderId, order.value("id").toString());
        EXPECT_NE(qobject_cast<WorkDetailsViewController*>(nav->topViewController()), nullptr);
        EXPECT_FALSE(showing(QString::fromUtf8("订单已被抢")));
        service->clearScripts();
    }
}

// The list held beneath a fresh home screen while its grab is in flight (its spinner holds
// it); the grab answers late, with success. The courier waits for what came of it: the task
// screen of the grab opens over the home screen he is on, which stays beneath it with the
// root, and the list goes once its spinner has. For an order, a batch and a job.
struct HeldGrab {
    const char* name;
    int courierType;
    std::string path;
    const char* screen;
};

void PrintTo(const HeldGrab& g, std::ostream* os) { *os << g.name; }

class HeldNearbyList : public NearbyListTest, public ::testing::WithParamInterface<HeldGrab> {};

TEST_P(HeldNearbyList, AGrabWonOpensItsTaskScreenOverTheFreshHomeScreen) {
    const HeldGrab& g = GetParam();
    signInCourier(g.courierType);
    if (g.courierType == 1) {
        const QString job = service->service().addJob({{"price", 60}}).value("id").toString();
        Singletonbrko::shareSingletonbrko().homeListDataSourceAry = {job};
    } else if (g.path == "/postman/order/batch/catch") {
        service->service().addBatch({{"type", 2},
                                     {"cnt", 2},
                                     {"startLatitude", kLatitude + 0.001},
                                     {"startLongitude", kLongitude}});
    } else {
        addOpenOrderAt(120);
    }
    auto* list = openList();
    ASSERT_EQ(list->newHomelistAry().size(), 1);
    QPointer<NewHomepageViewController> held = container;
    service->scriptHeld(g.path, R"({"state":0,"msg":"抢单成功"})");
    QString error;
    ASSERT_TRUE(WidgetTree::tap(list->grabButton(0), &error)) << error.toStdString();
    waitForRequests(g.path, 1);
    ASSERT_TRUE(platform::ui::ProgressHUD::isShown(list->view()));

    // A fresh home screen, as a task screen's reply or the sign-in pushes one.
    QPointer<platform::ui::ViewController> fresh = new platform::ui::ViewController;
    ASSERT_TRUE(container->askPushReleasingBelow(fresh, false));
    processEvents();
    ASSERT_EQ(nav->viewControllers(),
              (QList<platform::ui::ViewController*>{home, held.data(), fresh.data()}));

    // The answer and the requests of the screen it opens, handled with the app's clock still
    // (the request's time-out runs on it); then the push's slide ends.
    service->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return nothingInFlight(); }));
    advance(400);
    ASSERT_TRUE(waitFor([&] { return held.isNull(); })) << "let go once its spinner went";
    const auto stack = nav->viewControllers();
    ASSERT_EQ(stack.size(), 3);
    EXPECT_EQ(stack.at(0), home);
    EXPECT_EQ(stack.at(1), fresh.data());
    EXPECT_EQ(QLatin1String(stack.at(2)->metaObject()->className()), QLatin1String(g.screen));
    EXPECT_TRUE(stack.at(2)->isInView());
}

INSTANTIATE_TEST_SUITE_P(All, HeldNearbyList,
                         ::testing::Values(HeldGrab{"Order", 0, "/postman/order/catch",
                                                    "WorkDetailsViewController"},
                                           HeldGrab{"Batch", 0, "/postman/order/batch/catch",
                                                    "BatchOrderDetailListViewController"},
                                           HeldGrab{"Job", 1, "/postman/business/catch",
                                                    "BusinessOrderDetailsTableViewController"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A row of a batch kind the list does not know (3) shows its grab button, and a tap on it
// sends nothing: once every request of the list has been answered, no grab went out.
TEST_F(NearbyListTest, AGrabOnABatchRowOfAnUnknownKindSendsNothing) {
    signInCourier();
    service->scriptJson("/order/list",
                        R"({"action":"list","state":0,"orders":[{"id":"O3","batch":3,)"
                        R"("batchId":"B3","type":1,"start":"花园路","end":"经三路"}]})",
                        false);
    auto* list = openList();
    ASSERT_EQ(list->newHomelistAry().size(), 1);
    grab(list, 0);
    EXPECT_TRUE(service->requestsTo("/postman/order/catch").empty());
    EXPECT_TRUE(service->requestsTo("/postman/order/batch/catch").empty());
    EXPECT_TRUE(service->requestsTo("/postman/business/catch").empty());
    EXPECT_EQ(nav->topViewController(), container);
}

TEST_F(NearbyListTest, ProviderWithoutStoredJobIdsAsksForNull) {
    signInCourier(1);
    openList();
    EXPECT_EQ(lastTarget("/business/details"), "/business/details?id=(null)");
    EXPECT_TRUE(service->requestsTo("/order/list").empty());
}

TEST_F(NearbyListTest, ProviderJobIdsArePercentEncodedAndOnlyOpenJobsBecomeRows) {
    signInCourier(1);
    // A job the provider grabbed before: read with the open ones, but no row.
    const QJsonObject grabbed =
        service->service().addJob({{"state", 3}, {"postmanId", QString::fromStdString(courierId)}});
    const QJsonObject open1 =
        service->service().addJob({{"categoryName", QString::fromUtf8("空调清洗")}});
    const QJsonObject open2 = service->service().addJob({{"price", 88.0}});
    const QString id1 = open1.value("id").toString(), id2 = open2.value("id").toString();
    platform::UserDefaults::standard().setObject(
        "newOrder", QVariantList{grabbed.value("id").toString(), id1, "a b&c", id2});
    auto* list = openList();

    EXPECT_EQ(lastTarget("/business/details"),
              "/business/details?id=" + grabbed.value("id").toString().toStdString() + "," +
                  id1.toStdString() + ",a%20b%26c," + id2.toStdString());
    EXPECT_EQ(list->homelistAry().size(), 3);
    ASSERT_EQ(list->newHomelistAry().size(), 2);
    EXPECT_EQ(list->cellAt(1)->priceHomelistLabel->text(), QString::fromUtf8("服务费: ￥ 88.00"));

    // The second row's button grabs the job of that row (not the second job of the reply).
    grab(list, 1);
    EXPECT_EQ(lastTarget("/postman/business/catch"),
              "/postman/business/catch?id=" + id2.toStdString());
    EXPECT_TRUE(showing(QString::fromUtf8("抢单成功")));
    EXPECT_EQ(BusinessOrderDetailHelper::manager().businessId, id2);
    EXPECT_EQ(platform::UserDefaults::standard().arrayForKey("newOrder"),
              (QVariantList{grabbed.value("id").toString(), id1, "a b&c"}));
    EXPECT_TRUE(list->newHomelistAry().isEmpty());
    EXPECT_NE(qobject_cast<BusinessOrderDetailsTableViewController*>(nav->topViewController()),
              nullptr);
}

TEST_F(NearbyListTest, ProviderIdsInTheSessionWinAndLoseTheGrabbedJob) {
    signInCourier(1);
    const QString id = service->service().addJob({}).value("id").toString();
    Singletonbrko::shareSingletonbrko().homeListDataSourceAry = {"x1", id};
    platform::UserDefaults::standard().setObject("newOrder", QVariantList{"y"});
    auto* list = openList();
    EXPECT_EQ(lastTarget("/business/details"), "/business/details?id=x1," + id.toStdString());
    grab(list, 0);
    EXPECT_EQ(Singletonbrko::shareSingletonbrko().homeListDataSourceAry, QStringList{"x1"});
    EXPECT_EQ(platform::UserDefaults::standard().arrayForKey("newOrder"), QVariantList{"x1"});
}

TEST_F(NearbyListTest, ProviderPullGetsErrandOrdersThatCannotBeGrabbedAsJobs) {
    signInCourier(1);
    addOpenOrderAt(300);
    auto* list = openList();
    list->refreshHeader()->beginRefreshing();
    settle();
    ASSERT_EQ(list->newHomelistAry().size(), 1);
    HomeListCell* cell = list->cellAt(0);
    EXPECT_TRUE(cell->priceHomelistLabel->text().isEmpty());
    EXPECT_FALSE(cell->GrabSingleButton->isVisible());
    list->GrabSingleButtonClick(cell->GrabSingleButton);
    settle();
    EXPECT_TRUE(service->requestsTo("/postman/order/catch").empty());
    EXPECT_TRUE(service->requestsTo("/postman/business/catch").empty());
}

TEST_F(NearbyListTest, BackActionPopsAndLeavesTheRowCount) {
    signInCourier();
    addOpenOrderAt(200);
    addOpenOrderAt(400);
    auto* list = new HomepageListViewTableViewController;
    nav->pushViewController(list, false);
    settle();
    QString error;
    ASSERT_TRUE(WidgetTree::tap(window.get(), "leftBarButtonItem", &error)) << error.toStdString();
    advance(400);
    EXPECT_EQ(OrderDetailHelper::shareOrderDefault().homeListState, 2);
    EXPECT_EQ(nav->topViewController(), home);
}

}  // namespace
