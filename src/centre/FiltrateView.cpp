/*
 * Builds the drop-down filter bar. Each column is half the screen wide and is a CustomView with a
 * title, an arrow, a full-size button and a neighbouring year label. A table below the bar shows
 * the open column's items. A column tap goes through btnClick, which toggles that column, closes
 * the others, posts a notification, reloads the table and grows or shrinks the bar around the
 * height it first recorded. A row choice goes through didSelectRow, which retitles the column,
 * records the choice and closes the lists by the same btnClick path. selectedView,
 * tableViewDataArr and cellArr carry the state between these steps.
 */
#include "centre/FiltrateView.h"

#include <QFontMetrics>

#include "centre/CustomView.h"
#include "centre/FiltrateCell.h"
#include "centre/ReportPictures.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/TableView.h"

namespace {

constexpr int kScreenWidth = platform::ui::PhoneWindow::kWidth;
constexpr int kScreenHeight = platform::ui::PhoneWindow::kHeight;
constexpr qreal kTitleFont = 18;

// Columns are half the screen width, so two fit side by side.
int halfWidth() { return kScreenWidth / 2; }

void post(const char* name) {
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(name));
}

}  // namespace

FiltrateView::FiltrateView(int count, const QStringList& titleArr,
                           const QList<QStringList>& dataArr, QWidget* parent)
    : platform::ui::View(parent), count(count), titleArr(titleArr), dataArr(dataArr) {
    setObjectName(QStringLiteral("FiltrateView"));
    setBackgroundColor(QColor(233, 234, 235));
    creatView();
    creatTableView();
}

void FiltrateView::creatView() {
    const int h = halfWidth();
    for (int i = 0; i < count; ++i) {
        auto* column = new CustomView(i, this);
        // Column i starts at i half-widths and is one point narrower, which leaves a one-point
        // line of the bar's darker background between columns.
        column->setGeometry(h * i, 0, h - 1, kBarHeight);
        column->setBackgroundColor(QColor(247, 248, 249));
        columns_ << column;

        // One column width to the right of its column (the right half of a one-column
        // bar); a sibling of the column, since a widget draws nothing outside its parent.
        auto* year = new platform::ui::Label(this);
        year->setObjectName(QStringLiteral("yearLabel"));
        year->setGeometry(h * i + h, 0, h - 1, kBarHeight);
        year->setTextAlignment(Qt::AlignHCenter);
        yearLabels_ << year;

        const QString title = titleArr.value(i);
        const int w = QFontMetrics(platform::ui::systemFont(kTitleFont)).horizontalAdvance(title);
        // The title and arrow are centred as a group, with 23 points counted for the arrow and its
        // gap. For a 187-point half width and a 72-point title, x = (187 - 72 - 23) / 2 = 46.
        const int x = (h - w - 13 - 10) / 2;
        auto* titleLabel = new platform::ui::Label(title, column);
        titleLabel->setObjectName(QStringLiteral("titleLabArr"));
        titleLabel->setFontSize(kTitleFont);
        titleLabel->setGeometry(x, 0, w, kBarHeight);
        column->titleLabel = titleLabel;
        titleLabArr << titleLabel;

        auto* arrow = new reports::PictureView(column);
        arrow->setObjectName(QStringLiteral("arrow"));
        // The arrow sits 15 points after the title's end and 30 points down in the 64-point bar.
        arrow->setGeometry(x + w + 15, 30, 13, 7);
        arrow->setPicture(QStringLiteral("menu_xl.png"));
        column->arrow = arrow;

        auto* button = new platform::ui::Button(column);
        button->setObjectName(QStringLiteral("btnArr"));
        button->setGeometry(0, 0, h - 1, kBarHeight);
        // Each button passes itself, so btnClick finds its column by the button's index in btnArr.
        connect(button, &platform::ui::Button::clicked, this, [this, button] { btnClick(button); });
        btnArr << button;
    }
}

void FiltrateView::creatTableView() {
    tableView = new platform::ui::TableView(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    // This is only the starting frame, because btnClick sets the table's frame on every open and
    // close.
    tableView->setGeometry(0, 2 * kBarHeight, kScreenWidth, kScreenHeight - 228);
    tableView->registerCell(QString::fromLatin1(FiltrateCell::kReuseIdentifier),
                            [] { return new FiltrateCell; });
    // The row count comes from tableViewDataArr, which btnClick replaces only when a list opens.
    tableView->setNumberOfRows([this] { return int(tableViewDataArr.size()); });
    tableView->setCellForRow([this](platform::ui::TableView* table, int row) {
        auto* cell = static_cast<FiltrateCell*>(
            table->dequeueReusableCell(QString::fromLatin1(FiltrateCell::kReuseIdentifier)));
        const QString item = tableViewDataArr.value(row);
        cell->titleLab->setText(item);
        // A row shows as selected when its text equals the open column's current title. If
        // selectedView is out of range, value() gives null and no row is selected.
        const auto* title = titleLabArr.value(selectedView, nullptr);
        cell->setIsSelected(title && item == title->text());
        // Every dequeued cell is remembered so that didSelectRow can clear all the ticks. btnClick
        // empties this list before each reload refills it.
        cellArr << cell;
        return cell;
    });
    connect(tableView, &platform::ui::TableView::didSelectRow, this, &FiltrateView::didSelectRow);
}

void FiltrateView::setYearText(const QString& text) {
    for (auto* label : yearLabels_) label->setText(text);
}

void FiltrateView::paintEvent(QPaintEvent* event) {
    // The bar's height is recorded on the first paint. btnClick records it as well, in case a tap
    // comes before any paint.
    recordSelfHeight();
    platform::ui::View::paintEvent(event);
}

// The closed height is the height the bar is first drawn at; later frames do not change it.
void FiltrateView::recordSelfHeight() {
    if (selfHeightKnown_) return;
    selfHeightKnown_ = true;
    selfHeight = height();
}

// The height is clamped at zero so a negative height never reaches setGeometry.
void FiltrateView::resizeBar(int height) { setGeometry(x(), y(), width(), std::max(0, height)); }

void FiltrateView::btnClick(platform::ui::Button* button) {
    recordSelfHeight();
    // The list is emptied before the reload below refills it, so cells from the previous list get
    // no selection changes.
    cellArr.clear();
    CustomView* tapped = nullptr;
    for (int i = 0; i < btnArr.size(); ++i) {
        CustomView* column = columns_.value(i, nullptr);
        if (!column) continue;
        // A null button (from closeLists) matches no entry, so every column closes and tapped
        // stays null.
        if (btnArr[i] == button) {
            // A tap on an open column closes it, and a tap on a closed column opens it.
            column->setIsUnfold(!column->isUnfold());
            selectedView = column->tag();
            tapped = column;
        } else {
            column->setIsUnfold(false);
        }
    }
    if (tapped && tapped->isUnfold()) {
        post("monthChange");
        tableViewDataArr = dataArr.value(selectedView);
        const int items = int(tableViewDataArr.size());
        // Example: a column with 3 items and a recorded height of 64 grows the bar to 64 + 3 x 64
        // = 256, and the table fills the 192 points below the bar row.
        resizeBar(int(selfHeight) + kItemSlot * items);
        tableView->setGeometry(0, kBarHeight, kScreenWidth, kItemSlot * items);
    } else {
        post("monthChange1");
        resizeBar(int(selfHeight));
        // A zero frame hides the table without removing it.
        tableView->setGeometry(0, 0, 0, 0);
    }
    tableView->reloadData();
}

void FiltrateView::closeLists() { btnClick(nullptr); }

void FiltrateView::didSelectRow(int row) {
    // Rows outside the current item list are ignored.
    if (row < 0 || row >= tableViewDataArr.size()) return;
    for (auto* cell : cellArr) cell->setIsSelected(false);
    // cellForRow may return null, and then no tick is set. The ticks have already been cleared
    // either way.
    if (auto* cell = static_cast<FiltrateCell*>(tableView->cellForRow(row)))
        cell->setIsSelected(true);
    if (auto* title = titleLabArr.value(selectedView, nullptr)) {
        title->setText(tableViewDataArr.at(row));
        fitTitle(title);
    }
    // The recorded choice is the first column's title text, which matches the choice just made
    // when that choice was in the first column.
    if (!titleLabArr.isEmpty()) completionArr << titleLabArr.first()->text();
    // The lists close before the delegate runs, so the delegate sees the bar already collapsed.
    closeLists();
    if (delegate) delegate->completionArr(completionArr);
}

// Shrinks the title's font until the text fits the label's width.
void FiltrateView::fitTitle(platform::ui::Label* label) {
    qreal size = kTitleFont;
    // The font steps down one point at a time from 18 and stops at 9, even if the text still
    // overflows there.
    while (size > 9 &&
           QFontMetrics(platform::ui::systemFont(size)).horizontalAdvance(label->text()) >
               label->width())
        size -= 1;
    label->setFontSize(size);
}
