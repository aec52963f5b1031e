// The accepted and finished lists and their two containers against the local service:
// when each list asks, the offline copies, row taps, tabs and the "GoHomepage" pop.

#include <QJsonDocument>
#include <QUrlQuery>

#include "core/CourierTraces.h"
#include "core/OrderDetailHelper.h"
#include "core/Singletonbrko.h"
#include "core/records/OrderArchive.h"
#include "dispatch/lists/AcceptListTableViewController.h"
#include "dispatch/lists/FinishTableViewController.h"
#include "dispatch/lists/HomepageListViewTableViewController.h"
#include "dispatch/lists/ListCells.h"
#include "dispatch/lists/ListPictures.h"
#include "dispatch/lists/ListViewController.h"
#include "dispatch/lists/NewHomepageViewController.h"
#include "ListsTestEnv.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/BatchOrderDetailListViewController.h"
#include "tasks/WorkDetailsViewController.h"

using platform::ui::WidgetTree;

namespace {

// Both own-order lists read this one path and are told apart by the "state" query item: the tests
// below treat state 1 as the accepted list's read and state 2 as the finished list's.
const std::string kOwn = "/postman/order/list";

class OwnOrdersListTest : public ListsTestEnv {
  protected:
    // Counts the recorded requests to kOwn whose "state" item equals the number as text; each
    // match adds the bool as 1. For example, two reads with state=1 and one with state=2 give
    // asked(1) == 2 and asked(2) == 1.
    size_t asked(int state) const {
        size_t n = 0;
        for (const auto& q : queries(kOwn))
            n += q.queryItemValue("state") == QString::number(state);
        return n;
    }
    // Keeps the reply's order, so a comparison of these lists checks the row order as well as
    // which orders are there.
    static QStringList ids(const QList<InOrderDetailModel>& rows) {
        QStringList out;
        for (const auto& o : rows) out << o.ID;
        return out;
    }
    // The accepted list's cells are read as AcceptCell. static_cast does no check at run time, so
    // this helper is only for rows of the accepted list.
    AcceptCell* acceptCell(AcceptListTableViewController* list, int row) {
        return static_cast<AcceptCell*>(list->cellAt(row));
    }
};

// Three own orders in states 3, 4 and 5: the accepted list ends with the two accepted ones and the
// finished list with the one finished order.
TEST_F(OwnOrdersListTest, EachListAsksForEverythingOfItsKindInOneRequest) {
    signInCourier();
    addOwnOrder({{"state", 3}});
    addOwnOrder({{"state", 4}});
    addOwnOrder({{"state", 5}});
    auto* mine = open<ListViewController>();
    // Every read of either list, whichever is sent first, asks for page 1 with a limit of 10000,
    // so one request brings every order of that kind.
    for (const auto& q : queries(kOwn)) {
        EXPECT_EQ(q.queryItemValue("page"), "1");
        EXPECT_EQ(q.queryItemValue("limit"), "10000");
    }
    EXPECT_EQ(mine->acceptListVC()->acceptBuyOrderAry().size(), 2);
    EXPECT_EQ(mine->finishListVC()->finishBuyOrderAry().size(), 1);
    EXPECT_EQ(mine->finishListVC()->finishPickOrderAry().size(), 1);
    EXPECT_FALSE(mine->acceptListVC()->isPlaceholderShown());
}

// Opening the grab-list container reads the accepted list once, the finished list once and the
// grab list once. Switching tabs afterwards sends nothing more.
TEST_F(OwnOrdersListTest, ShowingAgainAsksForAcceptedOnlyAndTabsReloadNothing) {
    signInCourier();
    auto* lists = open<NewHomepageViewController>();
    EXPECT_EQ(asked(1), 1u);
    EXPECT_EQ(asked(2), 1u);
    EXPECT_EQ(service->requestsTo("/order/list").size(), 1u);

    // The last tap is on finishButton, so the finished list is shown and only its button carries
    // the highlight colour checked below.
    for (const char* tab : {"acceptButton", "finishButton", "NoListButton", "finishButton"}) {
        QString error;
        ASSERT_TRUE(WidgetTree::tap(window.get(), tab, &error)) << error.toStdString();
        settle();
    }
    EXPECT_EQ(lists->shownList(), lists->finishListVC());
    EXPECT_EQ(lists->finishButton()->backgroundColor(), QColor(255, 211, 7));
    EXPECT_EQ(lists->NoListButton()->backgroundColor(), QColor(Qt::white));
    // Three requests in total: the two own-order reads plus the one /order/list from opening. The
    // four tab taps added none.
    EXPECT_EQ(service->requests().size(), 3u);

    // Uncovered again: every list gets its will-appear, those underneath included.
    nav->pushViewController(new platform::ui::ViewController, false);
    // A push followed by a pop uncovers the container again. Only the accepted read (state 1) and
    // the grab list are asked again; the finished count stays at 1.
    popTop();
    settle();
    EXPECT_EQ(asked(1), 2u);
    EXPECT_EQ(asked(2), 1u);
    EXPECT_EQ(service->requestsTo("/order/list").size(), 2u);
}

// The second order is added after the first read, so the reload on uncovering is what brings both
// orders. The later 503 then has to leave those two rows and no placeholder.
TEST_F(OwnOrdersListTest, OfflineCopyOfTheLastGoodReplyIsShownWhenTheServerIsOutOfReach) {
    signInCourier();
    const QString first = addOwnOrder({}).value("id").toString();
    auto* mine = open<ListViewController>();
    auto* accepted = mine->acceptListVC();
    const QString second = addOwnOrder({{"state", 4}}).value("id").toString();
    nav->pushViewController(new platform::ui::ViewController, false);
    popTop();
    settle();
    ASSERT_EQ(ids(accepted->acceptBuyOrderAry()), (QStringList{first, second}));

    service->scriptStatus(kOwn, 503);
    nav->pushViewController(new platform::ui::ViewController, false);
    popTop();
    settle();
    EXPECT_EQ(ids(accepted->acceptBuyOrderAry()), (QStringList{first, second}));
    EXPECT_EQ(accepted->tableView()->numberOfRows(), 2);
    EXPECT_FALSE(accepted->isPlaceholderShown());

    // The copy outlives the process: a new container after a restart, server gone.
    popTop();
    // Re-reads the stored defaults, standing in for a fresh process, before a new container is
    // opened against a failing server.
    platform::UserDefaults::standard().reload();
    service->scriptStatus(kOwn, 503, "{}", false);
    auto* again = open<ListViewController>();
    EXPECT_EQ(ids(again->acceptListVC()->acceptBuyOrderAry()), (QStringList{first, second}));
    // The finished list's stored copy came from an empty reply, so it shows no rows and its
    // placeholder, while the accepted list restores both orders.
    EXPECT_TRUE(again->finishListVC()->finishBuyOrderAry().isEmpty());
    EXPECT_TRUE(again->finishListVC()->isPlaceholderShown());
}

// The copies are kept for the courier they were fetched for: a courier who signs in after
// another on this phone, with the server out of reach, sees neither list of the other's.
TEST_F(OwnOrdersListTest, AnotherCouriersOfflineCopyIsNeverShown) {
    // The first courier fetches one accepted and one finished order, so both lists store a copy
    // under his id before the server is cut off.
    signInCourier();
    const QString accepted = addOwnOrder({}).value("id").toString();
    const QString finished = addOwnOrder({{"state", 5}}).value("id").toString();
    auto* mine = open<ListViewController>();
    ASSERT_EQ(ids(mine->acceptListVC()->acceptBuyOrderAry()), QStringList{accepted});
    ASSERT_EQ(ids(mine->finishListVC()->finishBuyOrderAry()), QStringList{finished});
    popTop();
    // Each list's copy has a companion owner entry, under CourierTraces::ownerKey of the list's
    // defaults key, that holds the id of the courier it was fetched for.
    auto& defaults = platform::UserDefaults::standard();
    for (const QString& key :
         {AcceptListTableViewController::kDefaultsKey, FinishTableViewController::kDefaultsKey})
        EXPECT_EQ(defaults.stringForKey(CourierTraces::ownerKey(key)),
                  QString::fromStdString(courierId));

    const std::string first = courierId;
    service->scriptStatus(kOwn, 503, "{}", false);
    const struct {
        QString signedIn;
        bool shown;
    } cases[] = {{QStringLiteral("90001"), false},  // the next courier
                 {QString(), false},                // nobody known yet
                 {QString::fromStdString(first), true}};
    // Each case sets the signed-in id and then opens a new container. Only the id that matches the
    // stored owner gets rows back; an unknown courier or an empty id gets the placeholder.
    for (const auto& c : cases) {
        Singletonbrko::shareSingletonbrko().Id = c.signedIn;
        auto* again = open<ListViewController>();
        EXPECT_EQ(again->acceptListVC()->acceptBuyOrderAry().isEmpty(), !c.shown)
            << c.signedIn.toStdString();
        EXPECT_EQ(again->finishListVC()->finishBuyOrderAry().isEmpty(), !c.shown)
            << c.signedIn.toStdString();
        EXPECT_EQ(again->acceptListVC()->isPlaceholderShown(), !c.shown);
        popTop();
    }
}

// A reply with a non-zero state is treated as refused, not as data.
TEST_F(OwnOrdersListTest, RefusedReplyKeepsAndShowsTheOfflineCopy) {
    signInCourier();
    const QString id = addOwnOrder({{"state", 5}}).value("id").toString();
    auto* mine = open<ListViewController>();
    ASSERT_EQ(ids(mine->finishListVC()->finishBuyOrderAry()), QStringList{id});
    popTop();

    // The state-3 reply carries a message, but the check below expects that message never to be
    // shown. The finished rows and the one stored entry both stay.
    service->scriptJson(kOwn, R"({"state":3,"msg":"请重新登录"})", false);
    auto* again = open<ListViewController>();
    EXPECT_EQ(ids(again->finishListVC()->finishBuyOrderAry()), QStringList{id});
    EXPECT_EQ(platform::UserDefaults::standard()
                  .arrayForKey(FinishTableViewController::kDefaultsKey)
                  .size(),
              1);
    EXPECT_FALSE(showing(QString::fromUtf8("请重新登录")));
}

// With no own orders, the accepted list shows its placeholder picture and text. One order added
// and the screen uncovered is enough to hide the placeholder again.
TEST_F(OwnOrdersListTest, EmptyReplyShowsThePlaceholderAndRowsHideIt) {
    signInCourier();
    auto* mine = open<ListViewController>();
    auto* accepted = mine->acceptListVC();
    EXPECT_TRUE(accepted->isPlaceholderShown());
    EXPECT_TRUE(showing(QString::fromUtf8("没有订单信息")));
    EXPECT_EQ(accepted->noNumberImageView->pictureName(), "xinxi_icon@3x");
    addOwnOrder({});
    nav->pushViewController(new platform::ui::ViewController, false);
    popTop();
    settle();
    EXPECT_FALSE(accepted->isPlaceholderShown());
}

// Rows 0 to 2 cover an empty remark, a null remark and no remark key at all. All three must read
// the same "none" text; only row 3 shows its own remark.
TEST_F(OwnOrdersListTest, RemarkAbsentOrEmptyReadsNone) {
    signInCourier();
    // The service would fill the remark; this reply has one without the key and one null.
    service->scriptJson(kOwn,
                        R"({"state":0,"orders":[{"id":"1","batch":0,"type":1,"state":3,"remark":""},
                                                {"id":"2","batch":0,"type":1,"state":3,"remark":null},
                                                {"id":"3","batch":0,"type":1,"state":3},
                                                {"id":"4","batch":0,"type":1,"state":3,"remark":"轻放"}]})",
                        false);
    auto* accepted = open<ListViewController>()->acceptListVC();
    const QString none = QString::fromUtf8("备注 : 无");
    ASSERT_EQ(accepted->acceptBuyOrderAry().size(), 4);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(acceptCell(accepted, row)->acceptRemarkLabel->text(), none) << row;
    EXPECT_EQ(acceptCell(accepted, 3)->acceptRemarkLabel->text(), QString::fromUtf8("备注 : 轻放"));
}

// A batch row hides the count-and-mileage label and puts its order count and mileage,
// right-aligned, in the remark label. With no mileage in the reply, the shown mileage comes out as
// 0.0.
TEST_F(OwnOrdersListTest, ReusedCellOfABatchRowShowsASingleRowFully) {
    signInCourier();
    QJsonArray orders;
    orders.append(
        QJsonObject{{"id", "b1"}, {"batch", 1}, {"batchId", "B"}, {"batchCnt", 3}, {"state", 3}});
    for (int i = 0; i < 6; ++i)
        orders.append(
            QJsonObject{{"id", QString::number(i)}, {"batch", 0}, {"type", 1}, {"state", 3}});
    service->scriptJson(
        kOwn, QJsonDocument(QJsonObject{{"state", 0}, {"orders", orders}}).toJson().toStdString(),
        false);
    auto* accepted = open<ListViewController>()->acceptListVC();
    ASSERT_EQ(accepted->acceptBuyOrderAry().size(), 7);
    AcceptCell* batchCell = acceptCell(accepted, 0);
    EXPECT_FALSE(batchCell->acceptCntAndMillegeLabel->isVisible());
    EXPECT_EQ(batchCell->acceptRemarkLabel->textAlignment(), Qt::AlignRight);
    EXPECT_EQ(batchCell->acceptRemarkLabel->text(), QString::fromUtf8("3个订单0.0公里"));

    // Scrolled down by one row: the batch row's cell comes back for a single row.
    AcceptCell* reused = acceptCell(accepted, 3);
    // Row 3 comes back in the very cell object that showed the batch row, so every batch-only
    // setting has to be undone when the cell is filled for a single order.
    EXPECT_EQ(reused, batchCell);
    EXPECT_TRUE(reused->acceptCntAndMillegeLabel->isVisible());
    EXPECT_EQ(reused->acceptRemarkLabel->textAlignment(), Qt::AlignLeft);
    EXPECT_EQ(reused->acceptImageView->pictureName(), "song_zi_icon@3x");
}

// The type cycles 1, 2, 3 over the 3000 rows, so reused cells keep switching pictures as the table
// scrolls.
TEST_F(OwnOrdersListTest, ThousandsOfRowsUseAHandfulOfCells) {
    signInCourier();
    QJsonArray orders;
    for (int i = 0; i < 3000; ++i)
        orders.append(QJsonObject{
            {"id", QString::number(i)}, {"batch", 0}, {"type", 1 + i % 3}, {"state", 5}});
    // Every list request gets the long reply: the accepted and the finished list both ask,
    // in whichever order their requests arrive.
    service->scriptJson(
        kOwn, QJsonDocument(QJsonObject{{"state", 0}, {"orders", orders}}).toJson().toStdString(),
        false);
    auto* mine = open<ListViewController>();
    QString error;
    ASSERT_TRUE(WidgetTree::tap(window.get(), "finishButton", &error)) << error.toStdString();
    auto* finished = mine->finishListVC();
    // A reply this long may still be taken in after the request has ended: wait for the rows.
    ASSERT_TRUE(waitFor([&] { return finished->tableView()->numberOfRows() == 3000; }))
        << finished->tableView()->numberOfRows();
    // Asks for rows far apart, including the last row and then the first again, before the drag.
    // At most six cell objects may exist afterwards.
    for (int row : {10, 1500, 2999, 0}) ASSERT_NE(finished->cellAt(row), nullptr);
    drag(finished->tableView(), 500, 100);
    EXPECT_LE(finished->tableView()->cellCount(), 6);
}

// A single order in state 4 and a batch of one order in state 3 give the accepted list exactly two
// rows: the single order first, then the batch.
TEST_F(OwnOrdersListTest, TappedRowsDescribeTheTaskAndOpenItsScreen) {
    signInCourier();
    const QJsonObject single = addOwnOrder({{"type", 3}, {"state", 4}, {"phone", "13700000001"}});
    const QJsonObject batch = service->service().addBatch(
        {{"type", 1},
         {"state", 3},
         {"orders",
          QJsonArray{QJsonObject{{"state", 3}, {"postman", QString::fromStdString(courierId)}}}}});
    auto* mine = open<ListViewController>();
    auto* accepted = mine->acceptListVC();
    ASSERT_EQ(accepted->acceptBuyOrderAry().size(), 2);

    ASSERT_TRUE(accepted->tapRow(0));
    auto& task = OrderDetailHelper::shareOrderDefault();
    EXPECT_EQ(task.OrderId, single.value("id").toString());
    EXPECT_EQ(task.orderState, 4);
    EXPECT_EQ(task.orderType, 3);
    EXPECT_EQ(task.receiverPhone, "13700000001");
    EXPECT_DOUBLE_EQ(task.orderStartLongitude, single.value("startLongitude").toDouble());
    EXPECT_DOUBLE_EQ(task.orderMilleage, single.value("mileage").toDouble());
    EXPECT_NE(qobject_cast<WorkDetailsViewController*>(nav->topViewController()), nullptr);
    // Goes back to the container so the second tap hits the accepted list again and not the task
    // screen.
    popTop();
    settle();

    ASSERT_TRUE(accepted->tapRow(1));
    EXPECT_EQ(task.OrderId, batch.value("id").toString());  // the batch, not the member order
    EXPECT_EQ(task.orderState, 3);
    EXPECT_NE(qobject_cast<BatchOrderDetailListViewController*>(nav->topViewController()), nullptr);
}

TEST_F(OwnOrdersListTest, DriveScriptsTapARowByItsText) {
    signInCourier(0, 0);
    const QJsonObject done = addOwnOrder({{"state", 5}, {"sku", "SN-TAP"}});
    auto* mine = open<ListViewController>();
    QString error;
    ASSERT_TRUE(WidgetTree::tap(window.get(), "finishButton", &error)) << error.toStdString();
    // The row is found by its visible order-number line, built from the order's sku, the way a
    // drive script would find it without knowing the row index.
    ASSERT_TRUE(WidgetTree::tap(
        WidgetTree::findByText(window.get(), QString::fromUtf8("订单号: SN-TAP")), &error))
        << error.toStdString();
    EXPECT_EQ(OrderDetailHelper::shareOrderDefault().OrderId, done.value("id").toString());
    EXPECT_EQ(OrderDetailHelper::shareOrderDefault().orderState, 5);
    EXPECT_NE(qobject_cast<WorkDetailsViewController*>(nav->topViewController()), nullptr);
    // The container is kept only so it is opened and held; nothing below reads it.
    Q_UNUSED(mine);
}

TEST_F(OwnOrdersListTest, GoHomepagePopsWhateverIsOnTopOfMyOrders) {
    signInCourier();
    addOwnOrder({});
    auto* mine = open<ListViewController>();
    ASSERT_TRUE(mine->acceptListVC()->tapRow(0));
    // The stack is the home screen, the container and the task screen the row opened.
    ASSERT_EQ(nav->viewControllers().size(), 3);

    // Each post pops one screen: the first goes from the task screen back to the container, the
    // second from the container back home. The 400 ms advance lets each pop's slide finish.
    platform::NotificationCenter::defaultCenter().post("GoHomepage");
    advance(400);
    EXPECT_EQ(nav->topViewController(), mine);
    platform::NotificationCenter::defaultCenter().post("GoHomepage");
    advance(400);
    EXPECT_EQ(nav->topViewController(), home);
}

// The grab-list container does not respond to GoHomepage, so after the same post and wait it is
// still on top.
TEST_F(OwnOrdersListTest, OrderListsDoNotPopOnGoHomepage) {
    signInCourier();
    auto* lists = open<NewHomepageViewController>();
    platform::NotificationCenter::defaultCenter().post("GoHomepage");
    advance(400);
    EXPECT_EQ(nav->topViewController(), lists);
}

TEST_F(OwnOrdersListTest, ContainersStartOnTheirFirstTabWithTitleAndBackButton) {
    signInCourier();
    auto* mine = open<ListViewController>();
    EXPECT_EQ(mine->title(), QString::fromUtf8("我的订单"));
    EXPECT_EQ(mine->shownList(), mine->acceptListVC());
    // number() follows the shown tab: 0 for the first list, 1 after the finished tab is tapped.
    EXPECT_EQ(mine->number(), 0);
    QString error;
    ASSERT_TRUE(WidgetTree::tap(window.get(), "finishButton", &error));
    EXPECT_EQ(mine->number(), 1);
    ASSERT_TRUE(WidgetTree::tap(window.get(), "leftBarButtonItem", &error)) << error.toStdString();
    advance(400);
    EXPECT_EQ(nav->topViewController(), home);

    // The grab-list container starts on the grab list. Its three tab buttons are titled in the
    // order grab, accepted, finished.
    auto* lists = open<NewHomepageViewController>();
    EXPECT_EQ(lists->title(), QString::fromUtf8("订单列表"));
    EXPECT_EQ(lists->shownList(), lists->NewhomePageListVC());
    QStringList titles;
    for (auto* b : lists->tabButtons()) titles << b->title();
    EXPECT_EQ(titles, (QStringList{QString::fromUtf8("抢单列表"), QString::fromUtf8("已接订单"),
                                   QString::fromUtf8("完成订单")}));
}

}  // namespace
