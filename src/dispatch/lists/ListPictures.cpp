/*
 * Turns a list picture name into a pixmap. A bundled image of that name wins; otherwise a picture
 * is drawn here by name prefix; otherwise the result is a null pixmap. Every drawn picture starts
 * from pictureCanvas at the requested size and is painted with antialiasing. PictureView hands
 * listPicture to the platform view as its source, so every list picture view resolves names the
 * same way.
 */
#include "dispatch/lists/ListPictures.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/ui/Font.h"

namespace lists {

using platform::ui::pictureCanvas;

namespace {

// A rounded square inset one pixel on each side, filled with the colour and carrying one white
// bold character whose font size is 55% of the height, e.g. 16.5 for a 30-pixel badge.
QPixmap badge(const QSize& size, const QColor& colour, const QString& character) {
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 1, size.width() - 2, size.height() - 2);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(box, 6, 6);
    p.setPen(Qt::white);
    p.setFont(platform::ui::boldSystemFont(size.height() * 0.55));
    p.drawText(box, Qt::AlignCenter, character);
    return pixmap;
}

QPixmap emptyListPicture(const QSize& size) {
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor grey(190, 193, 196);
    p.setPen(QPen(grey, 3));
    p.setBrush(Qt::NoBrush);
    const QRectF sheet(size.width() * 0.2, size.height() * 0.1, size.width() * 0.6,
                       size.height() * 0.8);
    p.drawRoundedRect(sheet, 6, 6);
    // Three rule lines at 1/4.5, 2/4.5 and 3/4.5 of the sheet height, each inset 10 from the
    // sides: for an 80-high sheet, 17.8, 35.6 and 53.3 below its top.
    for (int i = 1; i <= 3; ++i) {
        const qreal y = sheet.top() + sheet.height() * i / 4.5;
        p.drawLine(QPointF(sheet.left() + 10, y), QPointF(sheet.right() - 10, y));
    }
    return pixmap;
}

QPixmap backChevron(const QSize& size) {
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    const qreal w = size.width(), h = size.height();
    // A left-pointing angle from the upper right, through the left middle, to the lower right.
    path.moveTo(w * 0.75, h * 0.15);
    path.lineTo(w * 0.3, h * 0.5);
    path.lineTo(w * 0.75, h * 0.85);
    p.drawPath(path);
    return pixmap;
}

}  // namespace

QPixmap listPicture(const QString& name, const QSize& size) {
    if (name.isEmpty() || size.isEmpty()) return {};
    const QPixmap bundled = platform::ui::imageNamed(name);
    if (!bundled.isNull()) return bundled;
    // Matching is by prefix, so song_zi_icon@3x or any other suffix picks the same badge; the
    // first prefix that matches wins.
    if (name.startsWith(QLatin1String("song_zi")))
        return badge(size, QColor(255, 150, 0), QString::fromUtf8("送"));
    if (name.startsWith(QLatin1String("mai_zi")))
        return badge(size, QColor(232, 84, 84), QString::fromUtf8("买"));
    if (name.startsWith(QLatin1String("qu_zi")))
        return badge(size, QColor(46, 160, 220), QString::fromUtf8("取"));
    if (name.startsWith(QLatin1String("piliang_zi")))
        return badge(size, QColor(120, 90, 200), QString::fromUtf8("批"));
    if (name.startsWith(QLatin1String("shunfeng_zi")))
        return badge(size, QColor(40, 170, 110), QString::fromUtf8("顺"));
    if (name.startsWith(QLatin1String("xinxi_icon"))) return emptyListPicture(size);
    if (name.startsWith(QLatin1String("fanhui_btn"))) return backChevron(size);
    return {};
}

PictureView::PictureView(QWidget* parent) : platform::ui::PictureView(&listPicture, parent) {
    setContentMode(ContentMode::ScaleAspectFit);
}

}  // namespace lists
