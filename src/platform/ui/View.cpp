/*
 * Draws the rounded background and border shared by several widgets, clips View's children to its
 * rounded outline with a widget mask, and keeps an alpha per widget. Alpha is stored as a dynamic
 * property and applied through a QGraphicsOpacityEffect. Below 0.01 it also makes the widget
 * ignore mouse events; a second property records that setAlpha did so, so that raising alpha
 * undoes only its own muting. isShown reads these stored alphas from the widget up to its window.
 */
#include "platform/ui/View.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace platform::ui {

namespace {
constexpr const char* kAlphaProperty = "platformUiAlpha";
constexpr const char* kAlphaMutedProperty = "platformUiAlphaMutedInput";
}  // namespace

View::View(QWidget* parent) : QWidget(parent) {}

void View::setBackgroundColor(const QColor& color) {
    background_ = color;
    update();
}

void View::setCornerRadius(qreal radius) {
    radius_ = std::max<qreal>(0, radius);
    updateMask();
    update();
}

void View::setBorder(qreal width, const QColor& color) {
    borderWidth_ = std::max<qreal>(0, width);
    borderColor_ = color;
    update();
}

void View::setClipsToBounds(bool clips) {
    clips_ = clips;
    updateMask();
    update();
}

void View::paintEvent(QPaintEvent*) {
    paintBackground(this, background_, radius_, borderWidth_, borderColor_);
}

void View::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateMask();
}

void View::updateMask() {
    // The mask is cleared when clipping is off, the radius is zero or the widget has no area; then
    // children are not clipped to the outline.
    if (!clips_ || radius_ <= 0 || width() <= 0 || height() <= 0) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius_, radius_);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void paintBackground(QWidget* widget, const QColor& fill, qreal radius, qreal borderWidth,
                     const QColor& border) {
    if (fill.alpha() == 0 && borderWidth <= 0) return;
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing, radius > 0);
    // The pen straddles the outline, so the box shrinks by half the border width. For example, a
    // 2-wide border on a 100x40 widget draws a 98x38 box at (1,1).
    const qreal inset = borderWidth / 2;
    const QRectF box = QRectF(widget->rect()).adjusted(inset, inset, -inset, -inset);
    // The radius is capped at half the shorter side: radius 30 on a 98x38 box becomes 19.
    const qreal r = std::min({radius, box.width() / 2, box.height() / 2});
    painter.setPen(borderWidth > 0 ? QPen(border, borderWidth) : Qt::NoPen);
    painter.setBrush(fill);
    if (r > 0)
        painter.drawRoundedRect(box, r, r);
    else
        painter.drawRect(box);
}

void setAlpha(QWidget* widget, qreal value) {
    if (!widget) return;
    const qreal a = std::clamp<qreal>(value, 0, 1);
    widget->setProperty(kAlphaProperty, a);
    if (a >= 1) {
        widget->setGraphicsEffect(nullptr);
    } else {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(widget);
            widget->setGraphicsEffect(effect);
        }
        effect->setOpacity(a);
    }
    // Like a phone, a view below alpha 0.01 is skipped by hit testing (with its subtree).
    const bool mute = a < 0.01;
    const bool muted = widget->property(kAlphaMutedProperty).toBool();
    // Only a widget not already transparent for another reason is muted, and that is recorded. So
    // un-muting never clears a transparency set elsewhere.
    if (mute && !muted && !widget->testAttribute(Qt::WA_TransparentForMouseEvents)) {
        widget->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        widget->setProperty(kAlphaMutedProperty, true);
    } else if (!mute && muted) {
        widget->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        widget->setProperty(kAlphaMutedProperty, false);
    }
    widget->update();
}

qreal alpha(const QWidget* widget) {
    if (!widget) return 0;
    const QVariant v = widget->property(kAlphaProperty);
    return v.isValid() ? v.toReal() : 1.0;
}

bool isShown(const QWidget* widget) {
    if (!widget || !widget->isVisible()) return false;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (alpha(w) < 0.01) return false;
        if (w->isWindow()) break;
    }
    return true;
}

}  // namespace platform::ui
