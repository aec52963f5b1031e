/*
 * Paints a phone-style button in layers: the background colour and border, then a background image
 * stretched over the whole rect, then the image and title laid out as one row, and finally a dark
 * wash while the button is pressed. Setters that change what sizeHint measures (font, image) call
 * updateGeometry so that layouts resize the button; the other setters only repaint. With a corner
 * radius, everything after the background is clipped to the rounded rect.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <QPainter>
#include <QPainterPath>

namespace platform::ui {

namespace {
constexpr int kSpacing = 4;
// The default title colour. The disabled colour is separate and replaces it whenever the button is
// disabled.
const QColor kTint(0, 122, 255);
}  // namespace

Button::Button(QWidget* parent) : Button(QString(), parent) {}

Button::Button(const QString& title, QWidget* parent)
    : QAbstractButton(parent), titleColor_(kTint) {
    setText(title);
    setFont(systemFont(15));
    setCursor(Qt::PointingHandCursor);
}

void Button::setTitleColor(const QColor& color) {
    titleColor_ = color;
    update();
}

void Button::setDisabledTitleColor(const QColor& color) {
    disabledTitleColor_ = color;
    update();
}

void Button::setFontSize(qreal size, bool bold) {
    setFont(bold ? boldSystemFont(size) : systemFont(size));
    updateGeometry();
}

void Button::setImageNamed(const QString& name) {
    image_ = imageNamed(name);
    imageName_ = name;
    updateGeometry();
    update();
}

void Button::setImage(const QPixmap& image) {
    image_ = image;
    imageName_.clear();
    updateGeometry();
    update();
}

void Button::setBackgroundImageNamed(const QString& name) {
    backgroundImage_ = imageNamed(name);
    backgroundImageName_ = name;
    update();
}

void Button::setBackgroundImage(const QPixmap& image) {
    backgroundImage_ = image;
    backgroundImageName_.clear();
    update();
}

void Button::setBackgroundColor(const QColor& color) {
    background_ = color;
    update();
}

void Button::setCornerRadius(qreal radius) {
    radius_ = std::max<qreal>(0, radius);
    update();
}

void Button::setBorder(qreal width, const QColor& color) {
    borderWidth_ = std::max<qreal>(0, width);
    borderColor_ = color;
    update();
}

void Button::setContentAlignment(Qt::Alignment alignment) {
    // Only the horizontal bits are kept, so the content is always vertically centred.
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    update();
}

// Width is the title's advance plus the image width, plus kSpacing only when both are present,
// plus 12. Height is the taller of font and image plus 12, never under 30. Example: a 40 px title
// with a 20x20 image and an 18 px font gives 40+20+4+12 = 76 by max(18,20)+12 = 32.
QSize Button::sizeHint() const {
    const QFontMetrics fm(font());
    const QSizeF img = image_.isNull() ? QSizeF() : image_.deviceIndependentSize();
    int w = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
    if (!img.isEmpty()) w += int(img.width()) + (text().isEmpty() ? 0 : kSpacing);
    const int h = std::max(fm.height(), int(img.height()));
    return {w + 12, std::max(h + 12, 30)};
}

void Button::paintEvent(QPaintEvent*) {
    paintBackground(this, background_, radius_, borderWidth_, borderColor_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (radius_ > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), radius_, radius_);
        painter.setClipPath(clip);
    }
    if (!backgroundImage_.isNull())
        painter.drawPixmap(QRectF(rect()), backgroundImage_, QRectF(backgroundImage_.rect()));

    const QFontMetrics fm(font());
    QSizeF img = image_.isNull() ? QSizeF() : image_.deviceIndependentSize();
    // An image larger than the button shrinks to fit, keeping its aspect ratio; a smaller image
    // keeps its own size.
    if (!img.isEmpty() && (img.width() > width() || img.height() > height()))
        img = img.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const int textWidth = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
    const qreal contentWidth =
        img.width() + textWidth + (!img.isEmpty() && textWidth ? kSpacing : 0);
    qreal x = (width() - contentWidth) / 2;
    if (alignment_ & Qt::AlignLeft)
        x = 0;
    else if (alignment_ & Qt::AlignRight)
        x = width() - contentWidth;
    if (!img.isEmpty()) {
        const QRectF target(x, (height() - img.height()) / 2, img.width(), img.height());
        painter.drawPixmap(target, image_, QRectF(image_.rect()));
        x += img.width() + kSpacing;
    }
    if (textWidth) {
        painter.setFont(font());
        painter.setPen(isEnabled() ? titleColor_ : disabledTitleColor_);
        // The title gets at most the width left after the image. The +1 offsets truncating a
        // fractional width to int, so a title that just fits is not elided.
        const QRectF textRect(x, 0, std::min<qreal>(textWidth, width() - x), height());
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                         fm.elidedText(text(), Qt::ElideRight, int(textRect.width()) + 1));
    }
    if (isDown()) painter.fillRect(rect(), QColor(0, 0, 0, 40));
}

}  // namespace platform::ui
