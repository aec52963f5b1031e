// Tables with rows of their own heights: where rows lie, which rows have cells, scrolling
// to a row, and reloading one row whose height changed.

#include <QLabel>
#include <vector>

#include "platform/ui/TableView.h"
#include "UiFixture.h"

using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {

class TableViewTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        table = new TableView(window.get());
        table->setGeometry(0, 0, 375, 300);
        table->registerCell("row", [] {
            auto* cell = new TableViewCell("row");
            new QLabel(cell);
            return cell;
        });
        table->setNumberOfRows([this] { return int(heights.size()); });
        table->setCellForRow([this](TableView* t, int row) {
            auto* cell = t->dequeueReusableCell("row");
            cell->findChild<QLabel*>()->setText(QString::number(row));
            ++filled[size_t(row)];
            return cell;
        });
        table->show();
    }
    void useHeights(std::vector<int> h) {
        heights = std::move(h);
        filled.assign(heights.size(), 0);
        table->setHeightForRow([this](int row) { return heights.at(size_t(row)); });
    }
    // Rows with a cell, and each cell's frame.
    std::vector<std::pair<int, QRect>> shown() const {
        std::vector<std::pair<int, QRect>> out;
        for (auto* cell : table->visibleCells()) out.emplace_back(cell->row(), cell->geometry());
        return out;
    }
    using Shown = std::vector<std::pair<int, QRect>>;

    TableView* table = nullptr;
    std::vector<int> heights;
    std::vector<int> filled;
};

TEST_F(TableViewTest, RowsOfTheirOwnHeightsLieOneBelowTheOther) {
    useHeights({118, 40, 200, 118, 60, 118});
    EXPECT_EQ(table->contentHeight(), 654);
    EXPECT_EQ(table->rowTop(2), 158);
    EXPECT_EQ(table->heightOfRow(2), 200);
    EXPECT_EQ(table->rowAtContentY(157), 1);
    EXPECT_EQ(table->rowAtContentY(158), 2);
    EXPECT_EQ(shown(), (Shown{{0, QRect(0, 0, 375, 118)},
                              {1, QRect(0, 118, 375, 40)},
                              {2, QRect(0, 158, 375, 200)}}));

    table->scrollToRow(4);  // its bottom at the table's bottom
    EXPECT_EQ(table->contentOffset(), 476 + 60 - 300);
    EXPECT_EQ(shown().front().first, 2);
    EXPECT_EQ(shown().back(), (std::pair<int, QRect>{4, QRect(0, 300 - 60, 375, 60)}));
    table->scrollToRow(1);  // its top at the table's top
    EXPECT_EQ(table->contentOffset(), 118);
    // The content ends with the last row.
    EXPECT_EQ(table->maximumOffset(), 654 - 300);
}

TEST_F(TableViewTest, ReloadingOneRowTakesItsNewHeightAndMovesTheRowsBelow) {
    useHeights({118, 118, 118, 118});
    std::fill(filled.begin(), filled.end(), 0);
    heights[0] = 250;
    table->reloadRow(0);
    EXPECT_EQ(table->heightOfRow(0), 250);
    EXPECT_EQ(table->rowTop(1), 250);
    EXPECT_EQ(table->contentHeight(), 250 + 3 * 118);
    // Only that row was filled again; the row below moved with its cell.
    EXPECT_EQ(filled, (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(shown(), (Shown{{0, QRect(0, 0, 375, 250)}, {1, QRect(0, 250, 375, 118)}}));

    heights[0] = 118;
    table->reloadRow(0);
    EXPECT_EQ(shown().size(), 3u);
    EXPECT_EQ(table->rowTop(3), 3 * 118);
    // Rows out of range are ignored; so is a row reloaded without a height function.
    table->reloadRow(-1);
    table->reloadRow(4);
    EXPECT_EQ(table->contentHeight(), 4 * 118);
}

TEST_F(TableViewTest, WithoutHeightsEveryRowIsRowHeightHigh) {
    heights.assign(50, 0);
    filled.assign(50, 0);
    table->setRowHeight(44);
    EXPECT_EQ(table->contentHeight(), 50 * 44);
    EXPECT_EQ(table->rowTop(10), 440);
    EXPECT_EQ(table->rowAtContentY(439), 9);
    table->setContentOffset(440);
    EXPECT_EQ(shown().front(), (std::pair<int, QRect>{10, QRect(0, 0, 375, 44)}));
    EXPECT_EQ(shown().size(), size_t((300 + 43) / 44));
    table->reloadRow(10);
    EXPECT_EQ(filled[10], 2);
    EXPECT_LE(table->cellCount(), 9);
}

TEST_F(TableViewTest, ViewsOverTheContentScrollWithItAndDragsReportTheirEnds) {
    useHeights({200, 200, 200, 200});
    auto* over = new QWidget;
    table->addContentSubview(over);
    over->setGeometry(10, 30, 100, 50);
    QList<int> began, ended;
    QObject::connect(table, &TableView::willBeginDragging, [&](int y) { began << y; });
    QObject::connect(table, &TableView::didEndDragging, [&](int y) { ended << y; });

    // A frame the data source gives a cell stays while the table scrolls.
    table->cellForRow(0)->resize(375, 260);
    table->setContentOffset(40);
    EXPECT_EQ(over->geometry(), QRect(10, -10, 100, 50));
    EXPECT_EQ(table->cellForRow(0)->geometry(), QRect(0, -40, 375, 260));
    EXPECT_EQ(table->childAt(50, 0), over) << "above the cells";

    // One drag: one begin (at the offset it starts from) and one end; a tap reports neither.
    table->touchBegan(QPoint(100, 200));
    for (int y : {190, 170, 150}) table->touchMoved(QPoint(100, y));
    EXPECT_TRUE(table->touchEnded(QPoint(100, 140)) == false);
    EXPECT_EQ(began, QList<int>{40});
    EXPECT_EQ(ended, QList<int>{100});
    EXPECT_EQ(over->geometry(), QRect(10, -70, 100, 50));
    table->touchBegan(QPoint(100, 200));
    EXPECT_TRUE(table->touchEnded(QPoint(100, 201)));
    EXPECT_EQ(began.size(), 1);

    // A content height set apart from the rows holds until the next reload.
    table->setContentOffset(0);
    table->setContentHeight(1000);
    EXPECT_EQ(table->maximumOffset(), 700);
    table->reloadData();
    EXPECT_EQ(table->contentHeight(), 800);
    EXPECT_EQ(table->cellForRow(0)->geometry(), QRect(0, 0, 375, 200)) << "refilled";
}

}  // namespace
