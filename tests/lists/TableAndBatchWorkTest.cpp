// The reusing table with its refresh controls, driven by drags and taps; and the
// per-order work spread over threads, checked against the one-thread operations.

#include <QCoreApplication>
#include <QJsonArray>
#include <QMouseEvent>
#include <atomic>
#include <QJsonObject>

#include "core/records/OrderArchive.h"
#include "dispatch/lists/OrderBatchWork.h"
#include "ListsTestEnv.h"
#include "platform/net/Mapper.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WidgetTree.h"

using platform::ui::RefreshControl;
using platform::ui::TableView;

namespace {

// Each test gets a 375 by 500 table of 20 rows, each 100 high, so the content is far taller than
// the view and scrolls both ways. A header and a footer refresh control only count how often they
// fire.
class TableTest : public AppTestEnv {
  protected:
    void SetUp() override {
        AppTestEnv::SetUp();
        table = std::make_unique<TableView>();
        table->resize(375, 500);
        table->registerCell("c", [] { return new platform::ui::TableViewCell("c"); });
        table->setRowHeight(100);
        table->setNumberOfRows([this] { return rows; });
        // Every row asks for a cell by the identifier "c" registered above, so the table can hand
        // back a cell it already made. The selection test checks this through cellCount.
        table->setCellForRow([](TableView* t, int) { return t->dequeueReusableCell("c"); });
        // The callbacks only bump counters, so the tests can assert how many times a pull or tap
        // fired each control.
        header = RefreshControl::header(table.get(), [this] { ++refreshes; });
        footer = RefreshControl::footer(table.get(), [this] { ++loads; });
        table->show();
        table->reloadData();
    }
    void TearDown() override {
        // The table is destroyed before the base environment tears down, so it goes away while the
        // app environment it was built in still exists.
        table.reset();
        AppTestEnv::TearDown();
    }
    // A finger on the table from y0 to y1; `hold` stops before letting go.
    void drag(int y0, int y1, bool release = true) {
        auto send = [&](QEvent::Type type, int y) {
            const QPointF p(100, y);
            // Press and move events carry the left button as held, and the release carries none.
            // sendEvent delivers each event synchronously, so the table has handled the whole
            // gesture before drag returns.
            QMouseEvent e(type, p, p, table->mapToGlobal(p), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(table.get(), &e);
        };
        send(QEvent::MouseButtonPress, y0);
        // Ten equal steps in integer arithmetic. For example, drag(10, 60) moves through 15, 20,
        // and so on up to 60.
        for (int i = 1; i <= 10; ++i) send(QEvent::MouseMove, y0 + (y1 - y0) * i / 10);
        // Without the release the finger stays down, so a test can read the control's state
        // mid-pull. The next drag starts with a fresh press.
        if (release) send(QEvent::MouseButtonRelease, y1);
    }
    std::unique_ptr<TableView> table;
    RefreshControl* header = nullptr;
    RefreshControl* footer = nullptr;
    // rows is read through the number-of-rows callback, so changing it and calling reloadData
    // changes the row count.
    int rows = 20, refreshes = 0, loads = 0;
};

// The first drag is held at 50 pixels. The second, released after another 140, goes past the
// header and fires the callback once. The table stays scrolled to show the header until
// endRefreshing restores offset 0 and the first text.
TEST_F(TableTest, PullPastTheHeaderAndLetGoRefreshesOnceUntilEnded) {
    EXPECT_EQ(header->text(), QString::fromUtf8("下拉可以刷新"));
    drag(10, 60, false);  // 25 points at half speed: not far enough yet
    EXPECT_EQ(header->text(), QString::fromUtf8("下拉可以刷新"));
    drag(60, 200);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(header->text(), QString::fromUtf8("正在刷新数据中..."));
    EXPECT_EQ(table->contentOffset(), -RefreshControl::kHeight);  // held in view
    // A further pull while the header is refreshing does not call the callback again.
    drag(10, 300);
    EXPECT_EQ(refreshes, 1);
    header->endRefreshing();
    EXPECT_EQ(table->contentOffset(), 0);
    EXPECT_EQ(header->text(), QString::fromUtf8("下拉可以刷新"));
}

TEST_F(TableTest, ShortPullOnlySnapsBack) {
    // A 70-pixel pull that is let go leaves no refresh and returns to offset 0.
    drag(10, 80);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(table->contentOffset(), 0);
}

TEST_F(TableTest, PullUpPastTheLastRowOrATapLoadsMore) {
    // Starting at the maximum offset makes the upward drag from 450 to 300 pull past the last row.
    table->setContentOffset(table->maximumOffset());
    drag(450, 300);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(footer->text(), QString::fromUtf8("正在加载更多的数据..."));
    footer->endRefreshing();
    QString error;
    // After endRefreshing, a tap on the footer loads again. On failure, tap fills error, which is
    // streamed into the assertion message.
    ASSERT_TRUE(platform::ui::WidgetTree::tap(footer, &error)) << error.toStdString();
    EXPECT_EQ(loads, 2);
}

TEST_F(TableTest, TapSelectsTheRowButADragDoesNot) {
    int selected = -1;
    QObject::connect(table.get(), &TableView::didSelectRow, [&](int row) { selected = row; });
    // Scrolling first makes sure row 7 has a cell, so cellForRow(7) has something to tap.
    table->scrollToRow(7);
    ASSERT_TRUE(platform::ui::WidgetTree::tap(table->cellForRow(7)));
    EXPECT_EQ(selected, 7);
    selected = -1;
    drag(300, 200);
    EXPECT_EQ(selected, -1);
    // A 500-high view over 100-high rows shows at most six rows at once (offset 50 shows parts of
    // rows 0 to 5). At most seven cells means rows share cells rather than getting one each.
    EXPECT_LE(table->cellCount(), 7);
}

TEST_F(TableTest, FirstRowInViewIsTheTopmostCell) {
    // Row 2 spans 200 to 300, so at offset 250 it is the partly hidden top row, and find must
    // return that cell before any other named "c".
    table->setContentOffset(250);
    EXPECT_EQ(platform::ui::WidgetTree::find(table.get(), "c"), table->cellForRow(2));
}

TEST(OrderBatchWork, SameResultsAsTheOneThreadOperations) {
    QJsonArray orders;
    for (int i = 0; i < 1000; ++i) {
        // A bare number goes before each index divisible by 97 (0, 97, …, 970), so the array holds
        // 11 non-objects among 1000 orders.
        if (i % 97 == 0) orders.append(QJsonValue(i));  // not an order
        orders.append(QJsonObject{{"id", i},
                                  {"type", 1 + i % 3},
                                  {"startLatitude", 34.7 + i * 1e-4},
                                  {"remark", i % 2 ? QJsonValue("x") : QJsonValue()}});
    }
    const auto expected = platform::Mapper::toRecords<InOrderDetailModel>(orders);
    const auto mapped = lists::ordersFromJson(orders);
    // Whatever the one-thread mapper does with the bare numbers, the threaded ordersFromJson must
    // do the same and keep the same count.
    ASSERT_EQ(mapped.size(), expected.size());
    QVariantList archives = lists::archivesOf(mapped);
    EXPECT_EQ(archives, OrderArchive::archivedList(expected));
    // Two archives are spoiled, one as bytes and one as a string. Both decoders must drop exactly
    // those two, and the pairwise loop checks that the survivors keep their order.
    archives[3] = QByteArray("damaged");
    archives[500] = QString("not data");
    const auto back = lists::ordersFromArchives(archives);
    const auto oneThread = OrderArchive::unarchiveOrders(archives);
    ASSERT_EQ(back.size(), oneThread.size());
    ASSERT_EQ(back.size(), expected.size() - 2);
    for (qsizetype i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].ID, oneThread[i].ID);
        EXPECT_EQ(back[i].startLatitude, oneThread[i].startLatitude);
    }
}

TEST(OrderBatchWork, SlicesCoverEveryIndexOnce) {
    // Sizes of 0, 1, and either side of 256 and 1000 test the slice edges. With n of 0, any call
    // of the callback would index out of range.
    for (qsizetype n : {0, 1, 255, 256, 1001}) {
        // Each slice may run on its own thread, so the counters are atomic. The vector
        // value-initialises them to zero.
        std::vector<std::atomic<int>> seen(static_cast<size_t>(n));
        lists::parallelSlices(
            n,
            [&](qsizetype b, qsizetype e) {
                for (qsizetype i = b; i < e; ++i) seen[size_t(i)].fetch_add(1);
            },
            7);
        // A count of exactly 1 at every index shows the slices neither overlap nor leave gaps.
        for (qsizetype i = 0; i < n; ++i) ASSERT_EQ(seen[size_t(i)].load(), 1) << n << " " << i;
    }
}

}  // namespace
