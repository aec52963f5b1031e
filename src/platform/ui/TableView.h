#pragma once
// A table of one section of rows that reuses its cells, as a phone's table does: only the rows in
// view have a cell; a cell scrolled out goes back to a pool and is handed out again by
// dequeueReusableCell, still showing what it showed last (the data source sets everything a row
// needs). So a table of ten thousand rows holds a handful of widgets, and every row on screen is a
// real widget tree that tests and drive scripts can find by name, read and tap.
//
// Data source: setNumberOfRows and setCellForRow (which calls dequeueReusableCell with an
// identifier registered by registerCell and fills the cell). reloadData asks again for the
// count and refills every cell in view.
//
// Row heights: every row is rowHeight high, unless setHeightForRow gives each row its own
// height; the heights are asked for on reloadData (every row) and on reloadRow (that row),
// and kept until then. reloadRow also refills that row's cell, and the rows below move.
//
// Touch: a press and release on a row without moving selects it (didSelectRow); buttons
// inside a cell take their own taps. Dragging scrolls, with a resisting overscroll at
// both ends that the refresh controls (RefreshControl.h) watch; the wheel scrolls too.
//
// Drawing order: the cells in view are stacked so that the first row in view is the
// topmost sibling; WidgetTree::find("SomeCellChild") therefore finds the top row's widget.

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace platform::ui {

class TableView;

class TableViewCell : public QWidget {
    Q_OBJECT
  public:
    explicit TableViewCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

    QString reuseIdentifier() const { return reuseIdentifier_; }
    // The row shown now; -1 while the cell waits in the pool.
    int row() const { return row_; }
    TableView* tableView() const;

    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor& color);

    // Called when the cell is taken from the pool, before the data source fills it.
    virtual void prepareForReuse() {}

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    friend class TableView;
    QString reuseIdentifier_;
    int row_ = -1;
    QColor background_ = Qt::white;
};

class TableView : public QWidget {
    Q_OBJECT
  public:
    using CellFactory = std::function<TableViewCell*()>;
    using CellForRow = std::function<TableViewCell*(TableView* table, int row)>;

    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    // Data source.
    void setNumberOfRows(std::function<int()> count);
    void setCellForRow(CellForRow cellForRow);
    void setRowHeight(int height);
    int rowHeight() const { return rowHeight_; }
    // Rows of their own heights (at least 1); an empty function: every row rowHeight high.
    void setHeightForRow(std::function<int(int row)> height);
    void registerCell(const QString& reuseIdentifier, CellFactory factory);
    // A pooled cell with that identifier (prepareForReuse called), or a new one.
    TableViewCell* dequeueReusableCell(const QString& reuseIdentifier);
    void reloadData();
    // Asks again for the height of one row and refills its cell if it is in view.
    void reloadRow(int row);

    // The row count as of the last reload.
    int numberOfRows() const { return rowCount_; }
    // The cell of a row in view, else null.
    TableViewCell* cellForRow(int row) const;
    // The row of the cell that holds `widget` (the cell itself or anything inside it);
    // -1 when it is in no cell in view.
    int rowForWidget(const QWidget* widget) const;
    QList<TableViewCell*> visibleCells() const;  // in row order
    // Cells made so far (in view and pooled): stays small however many rows there are.
    int cellCount() const { return int(allCells_.size()); }

    // Selects as a tap would; false when the row does not exist.
    bool selectRow(int row);

    // Scrolling: the offset is the content y at the table's top edge (negative while
    // pulled down past the top).
    int contentOffset() const { return offset_; }
    void setContentOffset(int y);
    int contentHeight() const { return contentHeight_ >= 0 ? contentHeight_ : rowTop(rowCount_); }
    // Sets the content height apart from the rows (as setting a scroll view's content size
    // does), until the next reloadData measures the rows again.
    void setContentHeight(int height);
    // Where a row lies in the content (top edge and height, as of the last reload).
    int rowTop(int row) const;
    int heightOfRow(int row) const;
    // The row at a content y (clamped to the rows); -1 without rows.
    int rowAtContentY(int y) const;
    // Brings the row fully into view (top aligned when it was above, bottom when below).
    void scrollToRow(int row);
    // Extra room above the first row and below the last (the refresh controls use it).
    void setContentInsets(int top, int bottom);
    int topInset() const { return insetTop_; }
    int bottomInset() const { return insetBottom_; }
    int minimumOffset() const { return -insetTop_; }
    int maximumOffset() const;
    bool isDragging() const { return dragging_; }
    // While off, drags and the wheel leave the content where it is (taps still select).
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool isScrollEnabled() const { return scrollEnabled_; }

    // Widgets that scroll with the content: one just above the first row, one right
    // after the last row (the refresh controls put themselves there).
    void setHeaderAccessory(QWidget* widget);
    void setFooterAccessory(QWidget* widget);
    // A view laid over the content (a map above the first row): its geometry is in table
    // coordinates as set, and it scrolls with the content, above the cells.
    void addContentSubview(QWidget* view);

    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor& color);

    // Touch handling shared with the cells (positions in table coordinates).
    void touchBegan(const QPoint& pos);
    void touchMoved(const QPoint& pos);
    // Returns true when the touch was a tap (no drag).
    bool touchEnded(const QPoint& pos);

  signals:
    void didSelectRow(int row);
    // A drag begins with the content at `offset`.
    void willBeginDragging(int offset);
    void contentOffsetChanged(int offset);
    // A drag has ended with the content at `offset` (before snapping back in bounds).
    void didEndDragging(int offset);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void layoutCells(bool refill, bool resized = false);
    void enqueue(TableViewCell* cell);
    void clampOffset();
    void measureRows();
    void setOffset(int offset);

    std::function<int()> countFn_;
    std::function<int(int)> heightFn_;
    // With heightFn_: the top of each row in the content, and the content height last.
    std::vector<int> tops_;
    CellForRow cellFn_;
    QHash<QString, CellFactory> factories_;
    QHash<QString, QList<TableViewCell*>> pool_;
    QList<QPointer<TableViewCell>> allCells_;
    QHash<int, TableViewCell*> visible_;
    int rowCount_ = 0;
    int rowHeight_ = 44;
    int offset_ = 0;
    int insetTop_ = 0, insetBottom_ = 0;
    QPointer<QWidget> header_, footer_;
    QList<QPointer<QWidget>> contentSubviews_;
    int contentHeight_ = -1;
    QColor background_ = Qt::white;
    // Touch tracking.
    bool touching_ = false, dragging_ = false;
    bool scrollEnabled_ = true;
    QPoint touchStart_;
    int offsetAtTouch_ = 0;
};

}  // namespace platform::ui
