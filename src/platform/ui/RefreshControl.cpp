/*
 * Drives a header or footer strip on a TableView through the Idle, Pulling and Refreshing states.
 * During a drag, the table's contentOffsetChanged switches the strip between Idle and Pulling, and
 * didEndDragging starts refreshing when the offset went far enough; a tap on the footer does the
 * same. beginRefreshing updates the text, widens a header's top inset so the strip stays in view,
 * emits refreshingStarted and runs the action. endRefreshing reverses these steps.
 */
#include "platform/ui/RefreshControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace platform::ui {

namespace {
// How far past the last row a pull-up must go before letting go loads more.
constexpr int kFooterPull = 30;
}  // namespace

RefreshControl* RefreshControl::header(TableView* table, std::function<void()> action) {
    return new RefreshControl(table, Kind::Header, std::move(action));
}

RefreshControl* RefreshControl::footer(TableView* table, std::function<void()> action) {
    return new RefreshControl(table, Kind::Footer, std::move(action));
}

RefreshControl::RefreshControl(TableView* table, Kind kind, std::function<void()> action)
    : QWidget(table), table_(table), kind_(kind), action_(std::move(action)) {
    const bool isHeader = kind == Kind::Header;
    setObjectName(isHeader ? QStringLiteral("refreshHeader") : QStringLiteral("refreshFooter"));
    // The width is provisional; the table's layoutCells later gives the strip the table's width
    // and places it.
    resize(table->width(), isHeader ? kHeight : kFooterHeight);
    label_ = new Label(this);
    label_->setObjectName(isHeader ? QStringLiteral("refreshHeaderLabel")
                                   : QStringLiteral("refreshFooterLabel"));
    label_->setTextAlignment(Qt::AlignHCenter);
    label_->setTextColor(QColor(90, 90, 90));
    label_->setFontSize(14);
    if (isHeader) {
        table->setHeaderAccessory(this);
    } else {
        table->setFooterAccessory(this);
        // The bottom inset equal to the footer's height lets the table scroll the strip fully into
        // view.
        table->setContentInsets(table->topInset(), kFooterHeight);
    }
    connect(table, &TableView::contentOffsetChanged, this, &RefreshControl::offsetChanged);
    connect(table, &TableView::didEndDragging, this, &RefreshControl::dragEnded);
    setState(State::Idle);
}

QString RefreshControl::text() const { return label_->text(); }

void RefreshControl::setState(State state) {
    state_ = state;
    const bool isHeader = kind_ == Kind::Header;
    switch (state) {
        case State::Idle:
            label_->setText(isHeader ? QString::fromUtf8("下拉可以刷新")
                                     : QString::fromUtf8("点击或上拉加载更多"));
            break;
        case State::Pulling:
            label_->setText(isHeader ? QString::fromUtf8("松开立即刷新")
                                     : QString::fromUtf8("松开立即加载更多"));
            break;
        case State::Refreshing:
            label_->setText(isHeader ? QString::fromUtf8("正在刷新数据中...")
                                     : QString::fromUtf8("正在加载更多的数据..."));
            break;
    }
    update();
}

bool RefreshControl::pulledFar(int offset) const {
    // For example, a header counts as pulled far at offset -54 or less.
    if (kind_ == Kind::Header) return offset <= -kHeight;
    // For example, with maximumOffset 500 a footer needs an offset of 530 or more.
    return offset >= table_->maximumOffset() + kFooterPull;
}

void RefreshControl::offsetChanged(int offset) {
    // Only drags change the text, so offsets set by code, such as the clamp after a release, leave
    // it unchanged.
    if (state_ == State::Refreshing || !table_->isDragging()) return;
    setState(pulledFar(offset) ? State::Pulling : State::Idle);
}

void RefreshControl::dragEnded(int offset) {
    if (state_ == State::Refreshing) return;
    // The table emits didEndDragging before clamping back, so this is the offset at release.
    if (pulledFar(offset))
        beginRefreshing();
    else
        setState(State::Idle);
}

void RefreshControl::beginRefreshing() {
    if (state_ == State::Refreshing) return;
    setState(State::Refreshing);
    if (kind_ == Kind::Header) {
        // A 54-point top inset lets the table rest at -54 with the strip showing. During a drag
        // the offset is left alone, and the table's clamp on release settles it there.
        table_->setContentInsets(kHeight, table_->bottomInset());
        if (!table_->isDragging()) table_->setContentOffset(-kHeight);
    }
    // The signal goes out before the action runs, so listeners already see the refreshing state.
    emit refreshingStarted();
    QPointer<RefreshControl> self(this);
    if (action_) action_();
    Q_UNUSED(self);
}

void RefreshControl::endRefreshing() {
    if (state_ != State::Refreshing) return;
    setState(State::Idle);
    // The top inset returns to 0, while the bottom inset that a footer set stays in place.
    if (kind_ == Kind::Header) table_->setContentInsets(0, table_->bottomInset());
    emit refreshingEnded();
}

void RefreshControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(232, 234, 235));
    label_->setGeometry(rect());
}

void RefreshControl::mousePressEvent(QMouseEvent* event) {
    // Only a footer remembers the press; a header's press is accepted and otherwise ignored.
    pressed_ = kind_ == Kind::Footer;
    event->accept();
}

void RefreshControl::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool wasPressed = std::exchange(pressed_, false);
    // A tap counts only when the release is still inside the strip.
    if (wasPressed && rect().contains(event->position().toPoint())) beginRefreshing();
}

}  // namespace platform::ui
