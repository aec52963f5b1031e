/*
 * Implements a scrolling list that keeps widgets only for the rows in view. The row count, heights
 * and cells come from callbacks. reloadData measures the rows, clamps the offset and rebuilds
 * every cell, while layoutCells returns rows that left the view to per-identifier pools and asks
 * the cell callback only for rows that have no cell. Mouse events on the table or its cells feed
 * touchBegan, touchMoved and touchEnded, which tell a tap from a drag, resist past the ends and
 * emit the drag signals. Header and footer accessories and content subviews move with the offset.
 */
#include "platform/ui/TableView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>

namespace platform::ui {

namespace {
// A finger that moves less than this between press and release has tapped.
constexpr int kTapSlop = 6;
}  // namespace

// ---- TableViewCell

TableViewCell::TableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : QWidget(parent), reuseIdentifier_(reuseIdentifier) {
    setObjectName(reuseIdentifier);
}

TableView* TableViewCell::tableView() const { return qobject_cast<TableView*>(parentWidget()); }

void TableViewCell::setBackgroundColor(const QColor& color) {
    background_ = color;
    update();
}

void TableViewCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background_);
}

void TableViewCell::mousePressEvent(QMouseEvent* event) {
    // Positions are mapped into table coordinates, so drags over cells and over the table share
    // one origin.
    if (auto* table = tableView()) table->touchBegan(mapTo(table, event->position().toPoint()));
    event->accept();
}

void TableViewCell::mouseMoveEvent(QMouseEvent* event) {
    if (auto* table = tableView()) table->touchMoved(mapTo(table, event->position().toPoint()));
    event->accept();
}

void TableViewCell::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    auto* table = tableView();
    if (!table) return;
    // The row is read first because touchEnded may lay the cells out again and recycle this one,
    // which sets row_ to -1. A pooled cell's -1 selects nothing.
    const int row = row_;
    if (table->touchEnded(mapTo(table, event->position().toPoint())) && row >= 0)
        table->selectRow(row);
}

// ---- TableView

TableView::TableView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

TableView::~TableView() = default;

void TableView::setNumberOfRows(std::function<int()> count) { countFn_ = std::move(count); }
void TableView::setCellForRow(CellForRow cellForRow) { cellFn_ = std::move(cellForRow); }

void TableView::setRowHeight(int height) {
    // Kept at 1 or more so that rowAtContentY never divides by zero.
    rowHeight_ = std::max(1, height);
    reloadData();
}

void TableView::setHeightForRow(std::function<int(int row)> height) {
    heightFn_ = std::move(height);
    reloadData();
}

// tops_ holds rowCount_ + 1 entries, the last being the total height. For example, heights 40 and
// 60 give tops 0, 40, 100, and heights under 1 count as 1. It stays empty without a height
// function, in which case rowHeight_ is used.
void TableView::measureRows() {
    tops_.clear();
    if (!heightFn_) return;
    tops_.reserve(size_t(rowCount_) + 1);
    int y = 0;
    for (int row = 0; row < rowCount_; ++row) {
        tops_.push_back(y);
        y += std::max(1, heightFn_(row));
    }
    tops_.push_back(y);
}

int TableView::rowTop(int row) const {
    // rowCount_ itself is allowed, so rowTop(rowCount_) gives the end of the content.
    row = std::clamp(row, 0, rowCount_);
    if (!tops_.empty()) return tops_[size_t(row)];
    return row * rowHeight_;
}

int TableView::heightOfRow(int row) const {
    if (row < 0 || row >= rowCount_) return 0;
    return rowTop(row + 1) - rowTop(row);
}

int TableView::rowAtContentY(int y) const {
    if (rowCount_ <= 0) return -1;
    // For example, with a rowHeight of 44 and y of 100, the row is 2.
    if (tops_.empty()) return std::clamp(y / rowHeight_, 0, rowCount_ - 1);
    // The last row whose top is at or above y.
    const auto it = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
    return std::clamp(int(it - tops_.begin()) - 1, 0, rowCount_ - 1);
}

void TableView::registerCell(const QString& reuseIdentifier, CellFactory factory) {
    factories_.insert(reuseIdentifier, std::move(factory));
}

TableViewCell* TableView::dequeueReusableCell(const QString& reuseIdentifier) {
    // operator[] creates an empty pool the first time an identifier is seen.
    QList<TableViewCell*>& pool = pool_[reuseIdentifier];
    TableViewCell* cell = nullptr;
    if (!pool.isEmpty()) {
        cell = pool.takeLast();
        // Only cells coming back from a pool get prepareForReuse.
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = factories_.constFind(reuseIdentifier);
    // Without a registered factory, or with an empty one, a plain TableViewCell is made.
    cell = factory != factories_.cend() && *factory ? (*factory)()
                                                    : new TableViewCell(reuseIdentifier);
    // New cells belong to the table and stay hidden until layoutCells places them.
    cell->setParent(this);
    cell->hide();
    allCells_ << cell;
    return cell;
}

void TableView::enqueue(TableViewCell* cell) {
    cell->hide();
    // A row_ of -1 marks the cell as unused, so rowForWidget and cell taps ignore it.
    cell->row_ = -1;
    pool_[cell->reuseIdentifier()] << cell;
}

void TableView::reloadData() {
    // A negative count becomes 0.
    rowCount_ = countFn_ ? std::max(0, countFn_()) : 0;
    contentHeight_ = -1;
    measureRows();
    clampOffset();
    // With refill set, every visible cell goes back to its pool and every row in view is asked for
    // again.
    layoutCells(true);
}

void TableView::reloadRow(int row) {
    if (row < 0 || row >= rowCount_) return;
    if (heightFn_) {
        // For example, a row growing from 40 to 60 shifts every later top by 20, including the
        // total at the end.
        const int delta = std::max(1, heightFn_(row)) - heightOfRow(row);
        for (size_t i = size_t(row) + 1; i < tops_.size(); ++i) tops_[i] += delta;
    }
    // Only this row's cell is recycled, so only it is asked for again; the other cells just move.
    if (TableViewCell* cell = visible_.take(row)) enqueue(cell);
    clampOffset();
    layoutCells(false);
}

TableViewCell* TableView::cellForRow(int row) const { return visible_.value(row, nullptr); }

int TableView::rowForWidget(const QWidget* widget) const {
    // Walks up from the widget toward the table, and the first cell found decides the row. A cell
    // whose parent is not this table gives -1.
    for (const QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        if (auto* cell = qobject_cast<const TableViewCell*>(w))
            return cell->parentWidget() == this ? cell->row_ : -1;
    }
    return -1;
}

QList<TableViewCell*> TableView::visibleCells() const {
    // The keys are sorted so the cells come out from top to bottom.
    QList<int> rows = visible_.keys();
    std::sort(rows.begin(), rows.end());
    QList<TableViewCell*> out;
    for (int row : rows) out << visible_.value(row);
    return out;
}

bool TableView::selectRow(int row) {
    if (row < 0 || row >= rowCount_) return false;
    emit didSelectRow(row);
    return true;
}

int TableView::maximumOffset() const {
    // For example, content 1000, bottom inset 44 and height 600 give 444. Content shorter than the
    // view gives -insetTop.
    return std::max(-insetTop_, contentHeight() + insetBottom_ - height());
}

void TableView::clampOffset() {
    // The upper bound is never below the lower one, so short content clamps to minimumOffset.
    const int clamped =
        std::clamp(offset_, minimumOffset(), std::max(minimumOffset(), maximumOffset()));
    if (clamped != offset_) {
        setOffset(clamped);
        emit contentOffsetChanged(offset_);
    }
}

void TableView::setOffset(int offset) {
    // The views laid over the content move with it.
    const int dy = offset_ - offset;
    offset_ = offset;
    for (const auto& view : std::as_const(contentSubviews_))
        if (view) view->move(view->x(), view->y() + dy);
}

void TableView::setContentOffset(int y) {
    // An unchanged offset triggers no layout and no signal.
    if (y == offset_) return;
    setOffset(y);
    layoutCells(false);
    emit contentOffsetChanged(offset_);
}

void TableView::setContentHeight(int height) {
    contentHeight_ = std::max(0, height);
    // During a drag the offset stays where the finger put it; touchEnded clamps it on release.
    if (!dragging_) clampOffset();
    layoutCells(false);
}

void TableView::addContentSubview(QWidget* view) {
    if (!view) return;
    view->setParent(this);
    // Null entries are pruned, and a view is only added once.
    contentSubviews_.removeAll(nullptr);
    if (!contentSubviews_.contains(view)) contentSubviews_ << view;
    view->show();
    view->raise();
}

void TableView::scrollToRow(int row) {
    if (row < 0 || row >= rowCount_) return;
    const int top = rowTop(row);
    const int bottom = top + heightOfRow(row);
    int y = offset_;
    // Scrolls only as far as needed. A row above the view aligns with the top, a row below aligns
    // its bottom with the view's bottom, and a row fully in view leaves the offset unchanged.
    if (top < offset_)
        y = top;
    else if (bottom > offset_ + height())
        y = bottom - height();
    setContentOffset(std::clamp(y, minimumOffset(), std::max(minimumOffset(), maximumOffset())));
}

void TableView::setContentInsets(int top, int bottom) {
    // Negative insets count as 0.
    insetTop_ = std::max(0, top);
    insetBottom_ = std::max(0, bottom);
    if (!dragging_) clampOffset();
    layoutCells(false);
}

void TableView::setHeaderAccessory(QWidget* widget) {
    header_ = widget;
    // layoutCells gives the accessory its frame and decides whether it is visible.
    if (widget) widget->setParent(this);
    layoutCells(false);
}

void TableView::setFooterAccessory(QWidget* widget) {
    footer_ = widget;
    if (widget) widget->setParent(this);
    layoutCells(false);
}

void TableView::setBackgroundColor(const QColor& color) {
    background_ = color;
    update();
}

void TableView::layoutCells(bool refill, bool resized) {
    const int w = width();
    int first = 0, last = -1;
    if (rowCount_ > 0 && height() > 0) {
        // While pulled past the top, with a negative offset, the first row is 0. The last row is
        // the one under the view's bottom pixel.
        first = rowAtContentY(std::max(offset_, 0));
        // last is -1 when the whole view lies above the content, for example offset -700 with
        // height 600, so no cells show.
        last = offset_ + height() - 1 < 0 ? -1 : rowAtContentY(offset_ + height() - 1);
    }
    // Cells of rows that left the view (or all of them on a reload) go back to the pool.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (refill || it.key() < first || it.key() > last) {
            enqueue(it.value());
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = first; row <= last; ++row) {
        TableViewCell* cell = visible_.value(row, nullptr);
        // A cell that stays in view only moves: a frame its data source gave it stays
        // (until the table itself changes width).
        if (cell && !resized) {
            cell->move(0, rowTop(row) - offset_);
            cell->show();
            continue;
        }
        if (!cell) {
            // Without a cell callback, no row gets a cell.
            if (!cellFn_) break;
            cell = cellFn_(this, row);
            // A null cell leaves that row empty.
            if (!cell) continue;
            if (cell->parentWidget() != this) cell->setParent(this);
            // A data source that handed out a cell already in view: take it from that row.
            for (auto it = visible_.begin(); it != visible_.end(); ++it) {
                if (it.value() == cell) {
                    visible_.erase(it);
                    break;
                }
            }
            cell->row_ = row;
            visible_.insert(row, cell);
            // It may have been pooled under its identifier: it is in use now.
            pool_[cell->reuseIdentifier()].removeAll(cell);
        }
        // For example, row 3 with 44-point rows at offset 100 is placed at y 132 - 100 = 32.
        cell->setGeometry(0, rowTop(row) - offset_, w, heightOfRow(row));
        cell->show();
    }
    // The first row in view ends up as the topmost sibling.
    for (int row = last; row >= first; --row)
        if (auto* cell = visible_.value(row, nullptr)) cell->raise();
    if (header_) {
        // The header sits right above row 0. A 54-point header at offset -54 is placed at y 0, and
        // it shows only while the content is pulled past the top.
        header_->setGeometry(0, -offset_ - header_->height(), w, header_->height());
        header_->setVisible(offset_ < 0);
        header_->raise();
    }
    if (footer_) {
        // The footer sits right after the content and shows only while its top is inside the view.
        footer_->setGeometry(0, contentHeight() - offset_, w, footer_->height());
        footer_->setVisible(footer_->y() < height());
        footer_->raise();
    }
    // Content subviews are raised last, so they stay above the cells and the accessories.
    for (const auto& view : std::as_const(contentSubviews_))
        if (view) view->raise();
    update();
}

void TableView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background_);
}

void TableView::resizeEvent(QResizeEvent* event) {
    clampOffset();
    // Cells get new frames only when the width changes; a height change just moves them.
    layoutCells(false, event->size().width() != event->oldSize().width());
}

void TableView::wheelEvent(QWheelEvent* event) {
    if (!scrollEnabled_) {
        event->accept();
        return;
    }
    const QPoint pixels = event->pixelDelta();
    // Without pixel deltas, one wheel notch (120 units) scrolls 40 points.
    const int dy = !pixels.isNull() ? pixels.y() : event->angleDelta().y() * 40 / 120;
    const int y =
        std::clamp(offset_ - dy, minimumOffset(), std::max(minimumOffset(), maximumOffset()));
    setContentOffset(y);
    event->accept();
}

void TableView::touchBegan(const QPoint& pos) {
    touching_ = true;
    dragging_ = false;
    touchStart_ = pos;
    offsetAtTouch_ = offset_;
}

void TableView::touchMoved(const QPoint& pos) {
    // With scrolling disabled, only a drag that had already started goes on.
    if (!touching_ || (!scrollEnabled_ && !dragging_)) return;
    const int dy = pos.y() - touchStart_.y();
    // Movements under 6 points are still treated as a tap.
    if (!dragging_ && std::abs(dy) < kTapSlop) return;
    if (!dragging_) {
        dragging_ = true;
        // This signal is emitted once per drag, when the finger first moves 6 points or more.
        emit willBeginDragging(offset_);
    }
    const int raw = offsetAtTouch_ - dy;
    const int lo = minimumOffset(), hi = std::max(lo, maximumOffset());
    // Past either end the content follows the finger at half speed.
    int y = raw;
    // For example, with lo at 0 and raw at -40, the content shows at -20.
    if (raw < lo)
        y = lo - (lo - raw) / 2;
    else if (raw > hi)
        y = hi + (raw - hi) / 2;
    setContentOffset(y);
}

bool TableView::touchEnded(const QPoint& pos) {
    if (!touching_) return false;
    // The release position counts as a move, so a release 6 points or more from the press turns
    // into a drag.
    touchMoved(pos);
    touching_ = false;
    // Returns true for a tap, so the cell selects its row.
    if (!dragging_) return true;
    dragging_ = false;
    // Emitted before the clamp, so a refresh control sees the pulled offset and can widen the
    // insets first.
    emit didEndDragging(offset_);
    // Back within bounds (a refresh control may have widened them meanwhile).
    const int y = std::clamp(offset_, minimumOffset(), std::max(minimumOffset(), maximumOffset()));
    setContentOffset(y);
    return false;
}

void TableView::mousePressEvent(QMouseEvent* event) {
    touchBegan(event->position().toPoint());
    event->accept();
}

void TableView::mouseMoveEvent(QMouseEvent* event) {
    touchMoved(event->position().toPoint());
    event->accept();
}

void TableView::mouseReleaseEvent(QMouseEvent* event) {
    touchEnded(event->position().toPoint());
    event->accept();
}

}  // namespace platform::ui
