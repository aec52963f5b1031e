/*
 * Supplies the order screens' pictures by name. A bundled image of that name is returned when one
 * exists; otherwise a few known names are drawn at the requested size with QPainter. orderPicture
 * is the single entry point: stepMark draws the three progress marks in their done and undone
 * forms, while parcel and phone draw the two icons. OrderPictureView hands orderPicture to its
 * base class as its loader and fits pictures by aspect. Nothing is cached here, so every call
 * draws again.
 */
#include "tasks/OrderPictures.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/ui/Font.h"

namespace tasks {

using platform::ui::pictureCanvas;

namespace {

// Orange is used for the pick-up and delivery marks, green for the finish mark, and grey for
// undone rings and their icons.
const QColor kOrange(255, 150, 0);
const QColor kGreen(46, 170, 90);
const QColor kGrey(200, 202, 205);

// A round step mark: filled with the colour when done, an outline ring when not; a parcel
// for the pick-up, a van for the delivery, a tick for the finish.
enum class Step { Taking, Delivering, Finished };

QPixmap stepMark(const QSize& size, const QColor& colour, bool done, Step step) {
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The circle takes the shorter side less 2 points so its edge is not clipped. For example, a
    // 30 x 24 size gives d = 22, placed at x 4, y 1.
    const qreal d = std::min(size.width(), size.height()) - 2;
    const QRectF circle((size.width() - d) / 2, (size.height() - d) / 2, d, d);
    // Icon strokes are white on a filled done mark and grey on the white undone ring.
    const QColor ink = done ? Qt::white : kGrey;
    if (done) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
    } else {
        // The ring's width scales with d but never drops below 1.5. For d = 22 it is 22/14, about
        // 1.57.
        p.setPen(QPen(kGrey, std::max(1.5, d / 14)));
        p.setBrush(Qt::white);
    }
    p.drawEllipse(circle);
    const QPointF c = circle.center();
    const qreal r = d / 2;
    // Clears the fill so that the icon shapes below are drawn as outlines only.
    p.setBrush(Qt::NoBrush);
    // For d = 22 the icon stroke is max(1.5, 2) = 2 points, with round ends so short strokes stay
    // visible.
    p.setPen(QPen(ink, std::max(1.5, d / 11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (step == Step::Taking) {
        // A parcel with its tape.
        const QRectF box(c.x() - r * 0.42, c.y() - r * 0.36, r * 0.84, r * 0.72);
        p.drawRect(box);
        // The tape runs across the box r*0.22 below its top edge, and a short centre line joins it
        // to that edge.
        p.drawLine(QPointF(box.left(), box.top() + r * 0.22),
                   QPointF(box.right(), box.top() + r * 0.22));
        p.drawLine(QPointF(c.x(), box.top()), QPointF(c.x(), box.top() + r * 0.22));
    } else if (step == Step::Finished) {
        QPainterPath tick;
        tick.moveTo(c + QPointF(-r * 0.45, 0));
        tick.lineTo(c + QPointF(-r * 0.1, r * 0.35));
        tick.lineTo(c + QPointF(r * 0.5, -r * 0.35));
        p.drawPath(tick);
    } else {
        // A small delivery van: body, cab and two wheels.
        const QRectF body(c.x() - r * 0.55, c.y() - r * 0.35, r * 0.7, r * 0.55);
        p.drawRect(body);
        QPainterPath cab;
        cab.moveTo(body.right(), body.top() + r * 0.15);
        cab.lineTo(body.right() + r * 0.3, body.top() + r * 0.15);
        cab.lineTo(body.right() + r * 0.45, body.top() + r * 0.35);
        cab.lineTo(body.right() + r * 0.45, body.bottom());
        cab.lineTo(body.right(), body.bottom());
        p.drawPath(cab);
        // The fill is set only after the body and cab are drawn, so only the two wheels come out
        // solid.
        p.setBrush(ink);
        p.drawEllipse(QPointF(body.left() + r * 0.2, body.bottom() + r * 0.12), r * 0.1, r * 0.1);
        p.drawEllipse(QPointF(body.right() + r * 0.2, body.bottom() + r * 0.12), r * 0.1, r * 0.1);
    }
    return pixmap;
}

// An open parcel box for the receipt pop-up.
QPixmap parcel(const QSize& size) {
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 170));
    p.drawEllipse(QRectF(0, 0, w, h));
    // The box sits in the lower middle of the disc, leaving room above it for the flared lid.
    const QRectF box(w * 0.24, h * 0.38, w * 0.52, h * 0.4);
    p.setBrush(QColor(214, 160, 90));
    p.setPen(QPen(QColor(150, 100, 45), std::max(1.0, w / 40)));
    p.drawRect(box);
    QPainterPath lid;
    lid.moveTo(box.topLeft());
    lid.lineTo(box.left() - w * 0.06, box.top() - h * 0.12);
    lid.lineTo(box.right() + w * 0.06, box.top() - h * 0.12);
    lid.lineTo(box.topRight());
    lid.closeSubpath();
    p.setBrush(QColor(232, 185, 115));
    p.drawPath(lid);
    // The tape is a translucent white band running from the lid down to the box bottom, at least 2
    // points wide.
    p.setPen(QPen(QColor(255, 255, 255, 220), std::max(2.0, w / 14)));
    p.drawLine(QPointF(box.center().x(), box.top() - h * 0.1),
               QPointF(box.center().x(), box.bottom()));
    return pixmap;
}

QPixmap phone(const QSize& size) {
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(52, 152, 219));
    p.drawEllipse(QRectF(0, 0, w, h));
    // A handset: two rounded ends joined by a curved grip.
    p.setPen(QPen(Qt::white, std::max(2.0, w / 6), Qt::SolidLine, Qt::RoundCap));
    QPainterPath grip;
    grip.moveTo(w * 0.32, h * 0.28);
    // A single cubic curve stands for the handset, and the round cap forms its two ends.
    grip.cubicTo(w * 0.22, h * 0.5, w * 0.45, h * 0.78, w * 0.7, h * 0.72);
    p.drawPath(grip);
    return pixmap;
}

}  // namespace

QPixmap orderPicture(const QString& name, const QSize& size) {
    // An empty name or an empty size returns a null pixmap before any lookup is made.
    if (name.isEmpty() || size.isEmpty()) return {};
    const QPixmap bundled = platform::ui::imageNamed(name);
    // A bundled image wins and comes back at its own size; the requested size is then ignored.
    if (!bundled.isNull()) return bundled;
    // The taking mark has only a done form. Any name not matched below falls through to a null
    // pixmap.
    if (name == QLatin1String(kTakingMark)) return stepMark(size, kOrange, true, Step::Taking);
    if (name == QLatin1String(kDeliveringDone))
        return stepMark(size, kOrange, true, Step::Delivering);
    if (name == QLatin1String(kDeliveringUndone))
        return stepMark(size, kOrange, false, Step::Delivering);
    if (name == QLatin1String(kFinishedDone)) return stepMark(size, kGreen, true, Step::Finished);
    if (name == QLatin1String(kFinishedUndone))
        return stepMark(size, kGreen, false, Step::Finished);
    if (name == QLatin1String(kReceiptParcel)) return parcel(size);
    if (name == QLatin1String(kPhoneIcon)) return phone(size);
    return {};
}

OrderPictureView::OrderPictureView(QWidget* parent)
    : platform::ui::PictureView(&orderPicture, parent) {
    // Aspect fit keeps the drawn round marks round inside a non-square view.
    setContentMode(ContentMode::ScaleAspectFit);
}

}  // namespace tasks
