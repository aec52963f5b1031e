/*
 * Gives annotation views their frame and drawing: setImage derives the frame size from the pixmap,
 * frameAt centres that size on the anchor plus the centre offset, and draw paints the image into
 * that frame. The pin view adds one shared pin pixmap and lifts it so its tip sits on the point.
 */
#include "platform/map/AnnotationView.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/map/Annotation.h"

namespace platform::map {

Annotation::~Annotation() = default;

AnnotationView::AnnotationView(Annotation* annotation, const QString& reuseIdentifier)
    : annotation_(annotation), reuseIdentifier_(reuseIdentifier) {}

AnnotationView::~AnnotationView() = default;

void AnnotationView::setImage(const QPixmap& image) {
    image_ = image;
    // deviceIndependentSize divides pixels by the device pixel ratio, so the 40x64-pixel pin at
    // ratio 2 gives a 20x32-point frame.
    size_ = image.isNull() ? QSizeF() : image.deviceIndependentSize();
}

QRectF AnnotationView::frameAt(QPointF anchor) const {
    const QPointF centre = anchor + centerOffset_;
    return QRectF(centre.x() - size_.width() / 2, centre.y() - size_.height() / 2, size_.width(),
                  size_.height());
}

void AnnotationView::draw(QPainter& painter, QPointF anchor) const {
    if (image_.isNull()) return;
    painter.drawPixmap(frameAt(anchor), image_, QRectF(image_.rect()));
}

PinAnnotationView::PinAnnotationView(Annotation* annotation, const QString& reuseIdentifier)
    : AnnotationView(annotation, reuseIdentifier) {
    setImage(pinImage());
    // Half the frame height upward: the 20x32 frame rises 16 points, putting its bottom edge, near
    // which the tip is drawn, on the anchor.
    setCenterOffset(QPointF(0, -frameSize().height() / 2));
    setCanShowCallout(true);
}

QPixmap PinAnnotationView::pinImage() {
    // Function-local static, so it is built on the first call and shared by every pin view
    // afterwards.
    static const QPixmap pin = [] {
        const qreal scale = 2;
        QPixmap pixmap(QSize(20, 32) * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath body;
        body.moveTo(10, 31);
        body.cubicTo(7, 22, 1, 17, 1, 10);
        body.arcTo(QRectF(1, 1, 18, 18), 180, -180);
        body.cubicTo(19, 17, 13, 22, 10, 31);
        p.setPen(QPen(QColor(150, 20, 20), 1));
        p.setBrush(QColor(226, 48, 48));
        p.drawPath(body);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(10, 10), 3.5, 3.5);
        return pixmap;
    }();
    return pin;
}

}  // namespace platform::map
