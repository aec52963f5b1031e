/*
 * Draws one column per component and keeps each column's titles and selected row. The titles are
 * copied from the data source on reload, so painting and hit tests never call it. A press records
 * the column and the start y, moves become a drag offset once past a threshold, and a release
 * turns the drag or tap into a target row. The wheel steps one row at a time. Every move a person
 * makes goes through spinTo, which emits didSelectRow.
 */
#include "platform/ui/PickerView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "platform/ui/Font.h"

namespace platform::ui {

namespace {
// Pixels the pointer must move before a press counts as a drag rather than a tap.
constexpr int kDragThreshold = 6;
}

PickerView::PickerView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pickerView"));
    setNumberOfComponents(1);
}

void PickerView::setNumberOfComponents(int count) {
    // A negative count gives no columns. Existing columns keep their state, and new ones start
    // unloaded with no selection.
    columns_.resize(std::max(0, count));
    update();
}

// Nothing is read here; the columns change only on the next reload.
void PickerView::setDataSource(RowCount rows, RowTitle title) {
    rowCount_ = std::move(rows);
    rowTitle_ = std::move(title);
}

void PickerView::setRowHeight(int height) {
    // At least 1, because paint and release divide by the row height.
    rowHeight_ = std::max(1, height);
    update();
}

void PickerView::reloadAllComponents() {
    for (int c = 0; c < numberOfComponents(); ++c) reloadComponent(c);
}

void PickerView::reloadComponent(int component) {
    if (component < 0 || component >= numberOfComponents()) return;
    Column& column = columns_[component];
    // Without a row count callback, or with a negative answer, the column has no rows.
    const int count = rowCount_ ? std::max(0, rowCount_(component)) : 0;
    QStringList titles;
    titles.reserve(count);
    for (int row = 0; row < count; ++row)
        titles << (rowTitle_ ? rowTitle_(row, component) : QString());
    // Re-read: the data source may have reloaded this column from inside its callbacks.
    Column& current = columns_[component];
    current.titles = titles;
    // Examples: a first load of 5 rows moves selection -1 to 0; a reload to 3 rows moves row 7 to
    // 2; 0 rows give -1, and the next non-empty reload starts again at 0.
    if (count == 0)
        current.selected = -1;
    else if (!column.loaded || current.selected < 0)
        current.selected = std::clamp(current.selected, 0, count - 1);
    else
        current.selected = std::min(current.selected, count - 1);
    current.loaded = true;
    update();
}

int PickerView::numberOfRowsInComponent(int component) const {
    if (component < 0 || component >= numberOfComponents()) return 0;
    return int(columns_[component].titles.size());
}

QString PickerView::titleForRow(int row, int component) const {
    if (component < 0 || component >= numberOfComponents()) return QString();
    const QStringList& titles = columns_[component].titles;
    return row >= 0 && row < titles.size() ? titles[row] : QString();
}

int PickerView::selectedRowInComponent(int component) const {
    if (component < 0 || component >= numberOfComponents()) return -1;
    return columns_[component].selected;
}

void PickerView::selectRow(int row, int component, bool animated) {
    Q_UNUSED(animated);
    if (component < 0 || component >= numberOfComponents()) return;
    Column& column = columns_[component];
    // An out-of-range row leaves the selection unchanged.
    if (row < 0 || row >= column.titles.size()) return;
    column.selected = row;
    update();
}

bool PickerView::spinTo(int row, int component) {
    if (component < 0 || component >= numberOfComponents()) return false;
    if (row < 0 || row >= columns_[component].titles.size()) return false;
    columns_[component].selected = row;
    update();
    // Emitted after the state changes, so a slot that reads selectedRowInComponent sees the new
    // row.
    emit didSelectRow(row, component);
    return true;
}

QRect PickerView::columnRect(int component) const {
    // With width 375 and 2 columns, column 0 spans x 0 to 187 and column 1 spans 187 to 375. The
    // max guards the division when there are no columns.
    const int n = std::max(1, numberOfComponents());
    const int x0 = width() * component / n;
    const int x1 = width() * (component + 1) / n;
    return QRect(x0, 0, x1 - x0, height());
}

int PickerView::componentAt(int x) const {
    for (int c = 0; c < numberOfComponents(); ++c)
        if (columnRect(c).contains(x, 1)) return c;
    return -1;
}

void PickerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The band is one row high, capped at the widget's height, and centred. For example, height
    // 216 and row 44 give bandTop 86.
    const int band = std::min(rowHeight_, height());
    const int bandTop = (height() - band) / 2;
    painter.setPen(QColor(200, 200, 200));
    painter.drawLine(0, bandTop, width(), bandTop);
    painter.drawLine(0, bandTop + band - 1, width(), bandTop + band - 1);
    // Enough rows to cover both halves, with a margin; for 216 and 44 this is 4 rows on each side.
    // The clip trims what overflows the column.
    const int rowsAround = height() / (2 * rowHeight_) + 2;
    for (int c = 0; c < numberOfComponents(); ++c) {
        const Column& column = columns_[c];
        // A column without rows draws nothing.
        if (column.selected < 0) continue;
        const QRect area = columnRect(c);
        painter.save();
        painter.setClipRect(area);
        const int offset = c == dragComponent_ ? dragOffset_ : 0;
        for (int d = -rowsAround; d <= rowsAround; ++d) {
            const int row = column.selected + d;
            if (row < 0 || row >= column.titles.size()) continue;
            const QRect cell(area.x() + 2, bandTop + d * rowHeight_ + offset, area.width() - 4,
                             band);
            // While dragging, no row is drawn as the centre row.
            const bool centre = d == 0 && offset == 0;
            QFont font = systemFont(centre ? 20 : 17);
            painter.setFont(font);
            painter.setPen(centre ? QColor(30, 30, 30) : QColor(150, 150, 150));
            const QString text =
                QFontMetrics(font).elidedText(column.titles[row], Qt::ElideRight, cell.width());
            painter.drawText(cell, Qt::AlignCenter, text);
        }
        painter.restore();
    }
}

void PickerView::mousePressEvent(QMouseEvent* event) {
    dragComponent_ = componentAt(event->position().toPoint().x());
    pressY_ = event->position().toPoint().y();
    dragOffset_ = 0;
    dragging_ = false;
    event->accept();
}

void PickerView::mouseMoveEvent(QMouseEvent* event) {
    // Moves are ignored unless the press landed on a column.
    if (dragComponent_ < 0) return;
    const int dy = event->position().toPoint().y() - pressY_;
    // Once past the threshold, the gesture stays a drag even if the pointer comes back.
    if (std::abs(dy) >= kDragThreshold) dragging_ = true;
    if (dragging_) {
        dragOffset_ = dy;
        update();
    }
}

void PickerView::mouseReleaseEvent(QMouseEvent* event) {
    const int component = dragComponent_;
    const bool dragged = dragging_;
    const int dy = event->position().toPoint().y() - pressY_;
    // Drag state is cleared before spinTo, so the delegate sees the picker at rest.
    dragComponent_ = -1;
    dragOffset_ = 0;
    dragging_ = false;
    update();
    if (component < 0) return;
    const int selected = columns_[component].selected;
    if (selected < 0) return;
    int target = selected;
    if (dragged) {
        // Dragging down shows earlier rows. With row 44 and dy 100, 100 / 44 rounds to 2, so the
        // target is the selected row minus 2.
        target = selected - int(std::lround(double(dy) / rowHeight_));
    } else {
        const int band = std::min(rowHeight_, height());
        const int bandTop = (height() - band) / 2;
        const int y = event->position().toPoint().y();
        // A tap inside the band changes nothing. With bandTop 86, band 44 and row 5 selected, y 30
        // gives 5 - 1 - 56 / 44 = 3, and y 140 gives 5 + 1 + 10 / 44 = 6.
        if (y < bandTop)
            target = selected - 1 - (bandTop - y) / rowHeight_;
        else if (y >= bandTop + band)
            target = selected + 1 + (y - bandTop - band) / rowHeight_;
    }
    // Keeps the target on an existing row, so a long drag stops at the first or last row.
    target = std::clamp(target, 0, int(columns_[component].titles.size()) - 1);
    if (target != selected) spinTo(target, component);
}

void PickerView::wheelEvent(QWheelEvent* event) {
    const int component = componentAt(event->position().toPoint().x());
    if (component < 0 || columns_[component].selected < 0) return;
    // Only the sign counts: one row per event whatever the delta. Turning up moves to the previous
    // row.
    const int step = event->angleDelta().y() > 0 ? -1 : (event->angleDelta().y() < 0 ? 1 : 0);
    const int target = std::clamp(columns_[component].selected + step, 0,
                                  int(columns_[component].titles.size()) - 1);
    if (target != columns_[component].selected) spinTo(target, component);
    event->accept();
}

}  // namespace platform::ui
