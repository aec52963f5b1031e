/*
 * Returns the route map's pin pictures by name, preferring a bundled image and otherwise drawing
 * one of three known pins. Every non-null result is kept in a function-static hash keyed by name,
 * so later calls return the stored pixmap without drawing again. Unknown names yield a null pixmap
 * and are not stored.
 */
#include "tasks/RouteMapPictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"

namespace tasks {

namespace {

// A map pin 30 x 40 points: a coloured drop whose tip marks the place, with a white disc
// holding one character.
QPixmap drawPin(const QColor& colour, const QString& character) {
    // The pin is drawn at three times its point size with a device pixel ratio of 3, so the 30 x
    // 40 point pin is 90 x 120 pixels and stays sharp.
    const qreal scale = 3;
    const QSizeF size(30, 40);
    QPixmap pixmap((size * scale).toSize());
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath drop;
    // The drop starts at its tip (15, 39), curves up the left side, closes over a half circle on a
    // box 26 wide, and curves back down to the tip.
    drop.moveTo(15, 39);
    drop.cubicTo(11, 30, 2, 24, 2, 14);
    drop.arcTo(QRectF(2, 1, 26, 26), 180, -180);
    drop.cubicTo(28, 24, 19, 30, 15, 39);
    p.setPen(QPen(colour.darker(130), 1));
    p.setBrush(colour);
    p.drawPath(drop);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(15, 14), 9, 9);
    QFont font = platform::ui::boldSystemFont(12);
    p.setFont(font);
    p.setPen(colour.darker(115));
    p.drawText(QRectF(6, 5, 18, 18), Qt::AlignCenter, character);
    return pixmap;
}

}  // namespace

QPixmap routeMapPicture(const QString& name) {
    static QHash<QString, QPixmap> pictures;
    auto found = pictures.constFind(name);
    if (found != pictures.cend()) return *found;
    QPixmap picture = platform::ui::imageNamed(name);
    if (picture.isNull()) {
        if (name == QLatin1String(kCourierPin))
            picture = drawPin(QColor(36, 132, 235), QString::fromUtf8("跑"));
        else if (name == QLatin1String(kPickupPin))
            picture = drawPin(QColor(255, 132, 26), QString::fromUtf8("取"));
        else if (name == QLatin1String(kReceivingPin))
            picture = drawPin(QColor(40, 170, 90), QString::fromUtf8("收"));
    }
    // Null results are not stored, so an unknown name is looked up again on every call.
    if (!picture.isNull()) pictures.insert(name, picture);
    return picture;
}

}  // namespace tasks
