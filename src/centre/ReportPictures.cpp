/*
 * Resolves a picture name to a bundled image, or else to a picture painted with QPainter on a
 * canvas from pictureCanvas. drawn() tests names in a fixed order, by prefix or by exact match,
 * and the first match wins. A name that matches nothing gives a null pixmap. reportPicture uses 22
 * x 22 when the size asked for is invalid or empty. PictureView hands reportPicture to the
 * platform view as its picture source.
 */
#include "centre/ReportPictures.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/ui/Font.h"

namespace reports {

using platform::ui::pictureCanvas;
using platform::ui::roundPen;

namespace {

// The drop-down arrow of the filter bar: a small grey triangle pointing down.
QPixmap dropArrow(const QSize& size) {
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 124, 128));
    const qreal w = size.width(), h = size.height();
    // The triangle's base is the full top edge and its tip is at the middle of the bottom edge.
    p.drawPolygon(QPolygonF{QPointF(0, 0), QPointF(w, 0), QPointF(w / 2, h)});
    return pixmap;
}

// A three-point stroke in the given colour, drawn with a round pen 2.2 wide.
QPixmap tick(const QSize& size, const QColor& colour) {
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(roundPen(colour, 2.2));
    const qreal w = size.width(), h = size.height();
    QPainterPath path;
    // At 22 x 22 the stroke runs from (2.64, 11.44) to (8.8, 17.6) and then up to (19.36, 4.84).
    path.moveTo(w * 0.12, h * 0.52);
    path.lineTo(w * 0.4, h * 0.8);
    path.lineTo(w * 0.88, h * 0.22);
    p.drawPath(path);
    return pixmap;
}

// The notice badge: a blue disc with a white envelope.
QPixmap noticeBadge(const QSize& size) {
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(83, 147, 255));
    // The disc is inset by half a pixel so its antialiased edge stays inside the pixmap.
    p.drawEllipse(QRectF(0.5, 0.5, w - 1, h - 1));
    // The envelope box is 52% wide and 36% tall, centred: 0.24 + 0.52 + 0.24 = 1 and 0.32 + 0.36 +
    // 0.32 = 1.
    const QRectF letter(w * 0.24, h * 0.32, w * 0.52, h * 0.36);
    p.setBrush(Qt::white);
    p.drawRoundedRect(letter, 2, 2);
    p.setPen(roundPen(QColor(83, 147, 255), 1.4));
    // The two flap lines run from points 1 in from the top corners down to one pixel below the
    // box's centre, in the disc's blue.
    p.drawLine(letter.topLeft() + QPointF(1, 1), letter.center() + QPointF(0, 1));
    p.drawLine(letter.topRight() + QPointF(-1, 1), letter.center() + QPointF(0, 1));
    return pixmap;
}

// The tag ticks of the feedback form: an empty grey ring, or an orange disc with a tick.
QPixmap tagTick(const QSize& size, bool ticked) {
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The disc is inset 1 pixel on every side so that the 1.5 ring pen is not clipped.
    const QRectF disc(1, 1, size.width() - 2, size.height() - 2);
    if (!ticked) {
        p.setPen(QPen(QColor(190, 190, 190), 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(disc);
        // The unticked state stops at the ring; the orange disc and the white tick are drawn only
        // when ticked.
        return pixmap;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 120, 0));
    p.drawEllipse(disc);
    p.setPen(roundPen(Qt::white, 1.8));
    const qreal w = size.width(), h = size.height();
    QPainterPath path;
    path.moveTo(w * 0.28, h * 0.52);
    path.lineTo(w * 0.45, h * 0.68);
    path.lineTo(w * 0.74, h * 0.34);
    p.drawPath(path);
    return pixmap;
}

QPixmap backChevron(const QSize& size) {
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(roundPen(QColor(60, 60, 60), 2.4));
    const qreal w = size.width(), h = size.height();
    QPainterPath path;
    // The chevron's point is at 25% of the width and half the height, and its arms reach back to
    // 65%.
    path.moveTo(w * 0.65, h * 0.12);
    path.lineTo(w * 0.25, h * 0.5);
    path.lineTo(w * 0.65, h * 0.88);
    p.drawPath(path);
    return pixmap;
}

QPixmap addSign(const QSize& size) {
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    p.setPen(roundPen(QColor(255, 120, 0), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1, 1, w - 2, h - 2));
    p.setPen(roundPen(QColor(255, 120, 0), 2));
    // The plus sign spans 30% to 70% of each axis inside the 1.6-wide ring.
    p.drawLine(QPointF(w * 0.3, h / 2), QPointF(w * 0.7, h / 2));
    p.drawLine(QPointF(w / 2, h * 0.3), QPointF(w / 2, h * 0.7));
    return pixmap;
}

QPixmap chevronRight(const QSize& size) {
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(roundPen(QColor(190, 190, 190), 1.8));
    const qreal w = size.width(), h = size.height();
    QPainterPath path;
    path.moveTo(w * 0.3, h * 0.15);
    path.lineTo(w * 0.7, h * 0.5);
    path.lineTo(w * 0.3, h * 0.85);
    p.drawPath(path);
    return pixmap;
}

QPixmap drawn(const QString& name, const QSize& size) {
    // Prefix tests accept any name that starts this way; filtrate_tick, suggest_add and
    // suggest_more must match exactly.
    if (name.startsWith(QLatin1String("menu_xl"))) return dropArrow(size);
    if (name == QLatin1String("filtrate_tick")) return tick(size, QColor(46, 170, 80));
    if (name.startsWith(QLatin1String("message_icon"))) return noticeBadge(size);
    if (name.startsWith(QLatin1String("xuanzhong_moren_"))) return tagTick(size, false);
    if (name.startsWith(QLatin1String("xuanzhong_Liang"))) return tagTick(size, true);
    if (name.startsWith(QLatin1String("fanhui_btn"))) return backChevron(size);
    if (name == QLatin1String("suggest_add")) return addSign(size);
    if (name == QLatin1String("suggest_more")) return chevronRight(size);
    return {};
}

}  // namespace

QPixmap reportPicture(const QString& name, const QSize& size) {
    QPixmap bundled = platform::ui::imageNamed(name);
    if (!bundled.isNull()) return bundled;
    // A bundled image is returned at its own size. The size only matters for the drawn fallback.
    return drawn(name, size.isValid() && !size.isEmpty() ? size : QSize(22, 22));
}

PictureView::PictureView(QWidget* parent) : platform::ui::PictureView(&reportPicture, parent) {}

}  // namespace reports
