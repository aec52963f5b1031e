/*
 * Builds the widgets of the application screens. Factories make a yellow-bordered text field and a
 * grey caption label. `BorderedLabel` outlines a label. `PhotoSlotView` draws a photo or, when it
 * has no image, one of three placeholders. `TableView` is a scroll area that stacks caller-sized
 * rows top to bottom in one content widget. Its two parallel lists, `rows_` and `heights_`, are
 * laid out again on each change. A thin indicator widget over the viewport is moved after every
 * layout, scroll, range change or resize.
 */
#include "application/ApplicationViews.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QDir>
#include <QScrollBar>
#include <algorithm>

#include "platform/store/DataDirectory.h"
#include "platform/ui/Font.h"

namespace application {

// The parent takes ownership of the field. `secure` switches the field to password echo, so typed
// characters are masked.
QLineEdit* makeTextField(QWidget* parent, const QString& objectName, const QString& placeholder,
                         bool secure) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setFont(platform::ui::systemFont(15));
    field->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid rgb(253, 203, 14); border-radius: 6px;"
                       " padding-left: 8px; background: white; }"));
    if (secure) field->setEchoMode(QLineEdit::Password);
    return field;
}

BorderedLabel::BorderedLabel(QWidget* parent) : platform::ui::Label(parent) { setFontSize(15); }

void BorderedLabel::paintEvent(QPaintEvent* event) {
    // The base paint runs first so that the border is drawn over the text, not under it.
    platform::ui::Label::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(yellow(), 0.8));
    painter.setBrush(Qt::NoBrush);
    // Moving each edge half a pixel inward keeps the thin stroke inside the widget, so the
    // rectangle's edges are not clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

platform::ui::Label* makeCaption(QWidget* parent, const QString& text, const QRect& frame) {
    auto* label = new platform::ui::Label(text, parent);
    label->setFontSize(15);
    label->setTextColor(QColor(80, 80, 80));
    label->setGeometry(frame);
    return label;
}

PhotoSlotView::PhotoSlotView(const QString& caption, QWidget* parent)
    : platform::ui::ImageView(parent), caption_(caption) {
    setContentMode(ContentMode::ScaleAspectFill);
}

void PhotoSlotView::setPhoto(const QImage& image) {
    hasPhoto_ = true;
    setImage(QPixmap::fromImage(image));
}

void PhotoSlotView::setPlaceholder(const QString& imageName) {
    hasPhoto_ = false;
    setImageNamed(imageName);
}

// There are three cases. A circular slot is clipped to an ellipse. A plain slot that has an image
// uses the base view. Otherwise a sample card or an empty camera slot is drawn.
void PhotoSlotView::paintEvent(QPaintEvent* event) {
    if (circular_) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addEllipse(QRectF(rect()));
        painter.setClipPath(clip);
        if (!image().isNull()) {
            const QPixmap scaled =
                image().scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            // The image is scaled to cover the slot and then centred. For a 100×100 slot and a
            // 200×100 image, the scaled image is 200×100 and is drawn at x = -50, so the clip
            // trims the sides evenly.
            painter.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2,
                               scaled);
            return;
        }
        painter.fillRect(rect(), QColor(238, 238, 238));
        painter.setPen(QColor(170, 170, 170));
        painter.setFont(platform::ui::systemFont(12));
        painter.drawText(rect(), Qt::AlignCenter, caption_);
        return;
    }
    if (!image().isNull()) {
        platform::ui::ImageView::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (sample_) {
        painter.setPen(QPen(QColor(150, 180, 210), 1));
        painter.setBrush(QColor(232, 242, 252));
        // The bottom inset of 26.5 leaves room for the caption band, which takes the bottom 24
        // pixels.
        painter.drawRoundedRect(QRectF(rect()).adjusted(8.5, 8.5, -8.5, -26.5), 6, 6);
        painter.setBrush(QColor(190, 210, 230));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(width() * 0.72, height() * 0.38), 14, 16);
        for (int i = 0; i < 3; ++i)
            painter.drawRoundedRect(QRectF(18, 22 + i * 16, width() * 0.4, 6), 3, 3);
        painter.setFont(platform::ui::systemFont(12));
        painter.setPen(QColor(110, 140, 170));
        painter.drawText(QRect(0, height() - 24, width(), 20), Qt::AlignCenter, caption_);
        return;
    }
    painter.setPen(QPen(QColor(190, 190, 190), 1, Qt::DashLine));
    painter.setBrush(QColor(248, 248, 248));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // A small camera: body, lens.
    const QPointF c(width() / 2.0, height() / 2.0 - 8);
    painter.setPen(QPen(QColor(160, 160, 160), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(c.x() - 14, c.y() - 9, 28, 19), 3, 3);
    painter.drawEllipse(c + QPointF(0, 0.5), 5.5, 5.5);
    painter.drawRect(QRectF(c.x() - 6, c.y() - 12, 9, 3));
    painter.setFont(platform::ui::systemFont(12));
    painter.setPen(QColor(140, 140, 140));
    painter.drawText(QRect(0, int(c.y()) + 14, width(), 18), Qt::AlignCenter, caption_);
}

namespace {
// The scroll indicator: a rounded grey bar, drawn over the content.
class ScrollIndicator : public QWidget {
  public:
    explicit ScrollIndicator(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("scrollIndicator"));
        // Clicks pass through to the scroll area underneath, and only the bar itself is painted.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 90));
        // A corner radius of half the width makes both ends of the bar fully round.
        const qreal r = width() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), r, r);
    }
};
constexpr int kIndicatorWidth = 3;
constexpr int kIndicatorInset = 2;
constexpr int kIndicatorMinLength = 36;
}  // namespace

// The indicator is a child of the scroll area, not of the scrolled content, so it stays in place
// while the rows move. The content is handed over with `setWidget`.
TableView::TableView(QWidget* parent)
    : QScrollArea(parent), content_(new QWidget), indicator_(new ScrollIndicator(this)) {
    setObjectName(QStringLiteral("tableView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(
        Qt::ScrollBarAlwaysOff);  // scrolled by touch (wheel, drag), as on a phone
    // The content's size comes from `layoutRows`, not from the scroll area.
    setWidgetResizable(false);
    content_->setObjectName(QStringLiteral("tableContent"));
    content_->setAutoFillBackground(true);
    QPalette palette = content_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    content_->setPalette(palette);
    setWidget(content_);
    indicator_->hide();
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeIndicator(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { placeIndicator(); });
}

void TableView::reveal(QWidget* widget) {
    // Null widgets, and widgets outside the content, are ignored. The margins of 0 scroll only as
    // far as needed.
    if (!widget || !content_->isAncestorOf(widget)) return;
    ensureWidgetVisible(widget, 0, 0);
}

void TableView::placeIndicator() {
    const QScrollBar* bar = verticalScrollBar();
    const QRect area = viewport()->geometry();
    const int track = area.height() - 2 * kIndicatorInset;
    if (bar->maximum() <= 0 || track <= 0 || content_->height() <= 0) {
        indicator_->hide();
        return;
    }
    // The 64-bit product cannot overflow. The lower bound is capped at `track` so that it never
    // exceeds the upper bound. For example, a 600-pixel viewport gives a track of 596. With
    // content 1200 pixels high, the length is 596·600/1200 = 298.
    const int length = std::clamp(int(qint64(track) * area.height() / content_->height()),
                                  std::min(kIndicatorMinLength, track), track);
    // Continuing the example, with the scroll value at 300 of a maximum of 600, the offset is
    // (596−298)·300/600 = 149.
    const int offset = int(qint64(track - length) * bar->value() / bar->maximum());
    // The bar is placed 2 pixels inside the viewport's right edge, and `raise` keeps it above the
    // viewport.
    indicator_->setGeometry(area.right() - kIndicatorInset - kIndicatorWidth + 1,
                            area.top() + kIndicatorInset + offset, kIndicatorWidth, length);
    indicator_->show();
    indicator_->raise();
}

// The row becomes a child of the content. It is placed after the rows already added, with the
// height the caller gives.
void TableView::addRow(QWidget* row, int height) {
    row->setParent(content_);
    rows_ << row;
    heights_ << height;
    row->show();
    layoutRows();
}

void TableView::setRowHeight(int index, int height) {
    // An index out of range is ignored.
    if (index < 0 || index >= heights_.size()) return;
    heights_[index] = height;
    layoutRows();
}

int TableView::rowHeight(int index) const {
    // An index out of range yields 0 here and null in `row()`.
    return index >= 0 && index < heights_.size() ? heights_[index] : 0;
}

QWidget* TableView::row(int index) const {
    return index >= 0 && index < rows_.size() ? rows_[index] : nullptr;
}

void TableView::resizeEvent(QResizeEvent* event) {
    // The base handler runs first, so the viewport already has its new size when the rows are laid
    // out.
    QScrollArea::resizeEvent(event);
    layoutRows();
    placeIndicator();
}

void TableView::layoutRows() {
    // Before the area has laid out its viewport, the rows take the area's own width.
    const int w = viewport()->width() > 0 && isVisible() ? viewport()->width() : width();
    int y = 0;
    // The rows are stacked from y = 0. Heights of 44 and 60 place the rows at y 0 and 44, and the
    // content becomes 104 pixels high.
    for (int i = 0; i < rows_.size(); ++i) {
        rows_[i]->setGeometry(0, y, w, heights_[i]);
        y += heights_[i];
    }
    content_->resize(w, y);
    // The content height may have changed, so the indicator's length and position are worked out
    // again.
    placeIndicator();
}

}  // namespace application
