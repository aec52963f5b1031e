/*
 * Supplies named pictures for the centre screens. picture() first asks imageNamed for a stored
 * image and, when that is null, paints a substitute. The result is cached by name in a
 * function-static hash for the life of the process. Substitutes are painted onto transparent
 * pixmaps with a device pixel ratio, so each keeps its size in points: letter badges for menu
 * icons, a default head photo, the logo at two sizes, and a share card.
 */
#include "centre/CentrePictures.h"

#include <QColor>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"

namespace centre {

namespace {

QPixmap canvas(const QSizeF& points, qreal scale) {
    // Pixel size is points times scale: 30 points at scale 3 gives a 90×90 pixmap that lays out as
    // 30×30.
    QPixmap pixmap((points * scale).toSize());
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A round badge in `colour` with one white character: the menu icons.
QPixmap badge(const QColor& colour, const QString& glyph) {
    QPixmap pixmap = canvas(QSizeF(30, 30), 3);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The 1-point inset keeps the antialiased rim inside the canvas.
    p.drawEllipse(QRectF(1, 1, 28, 28));
    p.setPen(Qt::white);
    p.setFont(platform::ui::boldSystemFont(15));
    p.drawText(QRectF(0, 0, 30, 30), Qt::AlignCenter, glyph);
    return pixmap;
}

// A grey disc with a person's outline: the head photo of a courier who has none.
QPixmap defaultHeadPhoto() {
    QPixmap pixmap = canvas(QSizeF(70, 70), 3);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(238, 238, 238));
    p.drawEllipse(QRectF(0, 0, 70, 70));
    p.setBrush(QColor(190, 190, 190));
    p.drawEllipse(QRectF(24, 13, 22, 22));
    QPainterPath shoulders;
    shoulders.moveTo(12, 62);
    shoulders.cubicTo(14, 42, 56, 42, 58, 62);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    return pixmap;
}

// The service's logo: a yellow rounded square with "跑" in white.
QPixmap logo(qreal points, qreal scale) {
    QPixmap pixmap = canvas(QSizeF(points, points), scale);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 211, 7));
    // The corner radius scales with the side: 22% of 60 points is 13.2.
    p.drawRoundedRect(QRectF(0, 0, points, points), points * 0.22, points * 0.22);
    p.setPen(Qt::white);
    p.setFont(platform::ui::boldSystemFont(points * 0.58));
    // The text box is 4% shorter than the square, which lifts the glyph slightly above the centre.
    p.drawText(QRectF(0, 0, points, points * 0.96), Qt::AlignCenter, QString::fromUtf8("跑"));
    return pixmap;
}

// The picture a referral share carries: the logo over the service's name.
QPixmap shareImage() {
    QPixmap pixmap = canvas(QSizeF(120, 120), 1);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, 120, 120), QColor(255, 211, 7));
    // The logo is painted at scale 1 and 52 points, so scaled(52, 52) keeps its size, and at (34,
    // 14) it sits horizontally centred in 120.
    p.drawPixmap(QPointF(34, 14), logo(52, 1).scaled(52, 52));
    p.setPen(QColor(60, 74, 89));
    p.setFont(platform::ui::boldSystemFont(20));
    p.drawText(QRectF(0, 72, 120, 28), Qt::AlignCenter, QString::fromUtf8("Brisko跑客"));
    p.setFont(platform::ui::systemFont(11));
    p.drawText(QRectF(0, 98, 120, 16), Qt::AlignCenter, QString::fromUtf8("同城高效速达"));
    return pixmap;
}

QPixmap drawn(const QString& name) {
    struct Badge {
        const char* name;
        QColor colour;
        const char* glyph;
    };
    static const Badge badges[] = {
        {"shouce_icon@3x", QColor(255, 160, 46), "册"},
        {"wode_shiyong_icon@3x", QColor(74, 144, 226), "知"},
        {"wode_fuwu_icon@3x", QColor(80, 186, 120), "条"},
        {"wode_changjianwenti_icon@3x", QColor(150, 110, 220), "问"},
        {"wode_youjiangtuijian_icon@3x", QColor(240, 90, 80), "奖"},
        {"wode_jianyi_icon@3x", QColor(40, 176, 190), "议"},
        {"wode_guanyuwomen_icon@3x", QColor(253, 183, 14), "关"},
    };
    // The lookup is by exact name, in table order.
    for (const Badge& b : badges)
        if (name == QLatin1String(b.name)) return badge(b.colour, QString::fromUtf8(b.glyph));
    if (name == QLatin1String("wode_touxiang_btn@3x")) return defaultHeadPhoto();
    if (name == QLatin1String("logo_program-app_@3x_180")) return logo(60, 3);
    if (name == QLatin1String("logo")) return logo(30, 3);
    if (name == QLatin1String("erweimapaoke")) return shareImage();
    // Any other name gives a null pixmap.
    return QPixmap();
}

}  // namespace

QPixmap picture(const QString& name) {
    static QHash<QString, QPixmap> made;
    // A hit returns the cached pixmap, null ones included, so a name is never looked up or drawn
    // twice; entries are never removed.
    if (auto it = made.constFind(name); it != made.cend()) return *it;
    QPixmap pixmap = platform::ui::imageNamed(name);
    if (pixmap.isNull()) pixmap = drawn(name);
    made.insert(name, pixmap);
    return pixmap;
}

}  // namespace centre
