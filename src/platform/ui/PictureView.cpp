/*
 * Builds pixmaps for named pictures through a caller-supplied source function and shows them in
 * the base ImageView, rotated when asked. setPicture and setRotation each store their value and
 * then call refresh, which asks the source for the picture at the widget's current size.
 * resizeEvent repeats that, so the drawing always matches the new size.
 */
#include "platform/ui/PictureView.h"

#include <QTransform>

namespace platform::ui {

QPixmap pictureCanvas(const QSize& size) {
    const qreal dpr = 2;
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPen roundPen(const QColor& colour, qreal width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

PictureView::PictureView(PictureSource source, QWidget* parent)
    : ImageView(parent), source_(source) {}

void PictureView::setPicture(const QString& name) {
    picture_ = name;
    refresh();
}

void PictureView::setRotation(int degrees) {
    // Brings any int into 0..359, so -90 becomes 270 and 450 becomes 90.
    rotation_ = ((degrees % 360) + 360) % 360;
    refresh();
}

void PictureView::refresh() {
    QPixmap pixmap = picture_.isEmpty() ? QPixmap() : source_(picture_, size());
    if (!pixmap.isNull() && rotation_ != 0) {
        const qreal dpr = pixmap.devicePixelRatio();
        pixmap = pixmap.transformed(QTransform().rotate(rotation_), Qt::SmoothTransformation);
        // The ratio is restored so the rotated pixmap keeps the source's ratio (2 for a
        // pictureCanvas) and shows at its point size.
        pixmap.setDevicePixelRatio(dpr);
    }
    setImage(pixmap);
}

void PictureView::resizeEvent(QResizeEvent* event) {
    ImageView::resizeEvent(event);
    if (!picture_.isEmpty()) refresh();
}

}  // namespace platform::ui
