/*
 * A picture carousel that keeps a list of picture names and a current index, paints the current
 * picture stretched over the whole widget on a pale yellow fill with a row of page dots, and moves
 * the index by swipe or by a timer on the shared clock. The timer runs only while the interval is
 * above zero and the widget is visible: show and hide events start and stop it, and a swipe
 * restarts it.
 */
#include "dispatch/home/ShufflingView.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/ImageView.h"

ShufflingView::ShufflingView(QWidget* parent) : QWidget(parent), timer_(this) {}

// The index goes back to 0 so it stays within the new list; the timer is left as it is.
void ShufflingView::setImageNames(const QStringList& names) {
    names_ = names;
    index_ = 0;
    update();
}

void ShufflingView::setAutoScrollInterval(qint64 ms) {
    interval_ = ms;
    // Stopping first lets the new interval take effect, because scrollWhileSeen does not start a
    // timer that is already active.
    timer_.stop();
    scrollWhileSeen();
}

void ShufflingView::scrollWhileSeen() {
    if (interval_ > 0 && isVisible() && !timer_.isActive())
        timer_.start(interval_, true, [this] { scrollToNext(); });
}

void ShufflingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    scrollWhileSeen();
}

void ShufflingView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The index is kept, so scrolling resumes from the same picture when the view is shown again.
    timer_.stop();
}

void ShufflingView::scrollToNext() {
    if (names_.isEmpty()) return;
    // Wraps around: with 3 names, index 2 goes to 0.
    index_ = (index_ + 1) % names_.size();
    update();
}

void ShufflingView::scrollToPrevious() {
    if (names_.isEmpty()) return;
    // The size is added before subtracting so the value never goes negative: with 3 names, index 0
    // gives (0 + 3 - 1) % 3 = 2.
    index_ = (index_ + names_.size() - 1) % names_.size();
    update();
}

void ShufflingView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), QColor(255, 236, 170));
    if (names_.isEmpty()) return;
    const QPixmap picture = platform::ui::imageNamed(names_.at(index_));
    if (!picture.isNull()) p.drawPixmap(rect(), picture);

    // Page dots (white, the current one filled).
    const int dot = 7, gap = 8;
    // Width of the dot row: with 4 names, 4 * 7 + 3 * 8 = 52, centred; each next dot starts 15
    // further right.
    const int total = int(names_.size()) * dot + (int(names_.size()) - 1) * gap;
    int x = (width() - total) / 2;
    const int y = height() - 16;
    for (int i = 0; i < names_.size(); ++i, x += dot + gap) {
        p.setPen(Qt::NoPen);
        p.setBrush(i == index_ ? QColor(255, 255, 255) : QColor(255, 255, 255, 110));
        p.drawEllipse(QRect(x, y, dot, dot));
    }
}

void ShufflingView::mousePressEvent(QMouseEvent* event) { pressX_ = int(event->position().x()); }

void ShufflingView::mouseReleaseEvent(QMouseEvent* event) {
    // A value of -1 means no press was recorded; it is reset so one press counts for one release
    // only.
    if (pressX_ < 0) return;
    const int dx = int(event->position().x()) - pressX_;
    pressX_ = -1;
    // A move of 30 or more to the left goes on, 30 or more to the right goes back, and anything
    // smaller (a tap) changes nothing.
    if (dx <= -30)
        scrollToNext();
    else if (dx >= 30)
        scrollToPrevious();
    // Restarting through setAutoScrollInterval makes the next automatic move come a full interval
    // after the swipe.
    if (interval_ > 0) setAutoScrollInterval(interval_);  // a swipe restarts the interval
}
