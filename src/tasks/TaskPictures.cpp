/*
 * Supplies the task screens' pictures by name and size. drawPicture prefers a bundled image and
 * otherwise draws the known names, and taskPicture caches every non-null result under the name
 * together with the size. setPicture and setPhoto put a picture into an ImageView and record its
 * name in a dynamic property, which is empty for a photo; pictureOf reads that name back.
 * shareImage builds the fixed 300 x 300 share picture, returned both here and to the share sheet.
 */
#include "tasks/TaskPictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PictureView.h"

namespace tasks {

using platform::ui::pictureCanvas;

namespace {

// This dynamic property carries the shown picture's name from setPicture and setPhoto to
// pictureOf.
constexpr const char* kPictureProperty = "pictureName";

QPixmap camera(const QSize& size) {
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    // A dashed rounded frame, inset by 1 point, marks the empty photo slot.
    p.setPen(QPen(QColor(200, 202, 205), 1.5, Qt::DashLine));
    p.setBrush(QColor(244, 245, 246));
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 174, 178));
    const QRectF body(w * 0.22, h * 0.34, w * 0.56, h * 0.38);
    p.drawRoundedRect(body, 4, 4);
    p.drawRect(QRectF(w * 0.4, h * 0.27, w * 0.2, h * 0.09));
    p.setBrush(QColor(244, 245, 246));
    // The lens is a light disc with a smaller grey disc on top. Both radii follow the width only,
    // so they stay round in a slot of any shape.
    p.drawEllipse(body.center(), w * 0.12, w * 0.12);
    p.setBrush(QColor(170, 174, 178));
    p.drawEllipse(body.center(), w * 0.07, w * 0.07);
    return pixmap;
}

enum class Chevron { Up, Down, Back };

QPixmap chevron(const QSize& size, Chevron kind, const QColor& colour, qreal width) {
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    // Only the fold arrows get the round button behind them; the back arrow is a bare stroke.
    if (kind != Chevron::Back) {
        // The fold arrows sit on a round white button with a thin rim.
        p.setPen(QPen(QColor(214, 216, 219), 1));
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawEllipse(QRectF(1, 1, w - 2, h - 2));
    }
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    if (kind == Chevron::Up) {
        // The up and down shapes mirror each other about the middle: up peaks at 38% of the height
        // and down dips to 62%.
        path.moveTo(w * 0.28, h * 0.6);
        path.lineTo(w * 0.5, h * 0.38);
        path.lineTo(w * 0.72, h * 0.6);
    } else if (kind == Chevron::Down) {
        path.moveTo(w * 0.28, h * 0.4);
        path.lineTo(w * 0.5, h * 0.62);
        path.lineTo(w * 0.72, h * 0.4);
    } else {
        path.moveTo(w * 0.7, h * 0.15);
        path.lineTo(w * 0.3, h * 0.5);
        path.lineTo(w * 0.7, h * 0.85);
    }
    p.drawPath(path);
    return pixmap;
}

QPixmap closeImage(const QSize& size) {
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 150));
    p.drawEllipse(QRectF(1, 1, w - 2, h - 2));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w * 0.32, h * 0.32), QPointF(w * 0.68, h * 0.68));
    p.drawLine(QPointF(w * 0.68, h * 0.32), QPointF(w * 0.32, h * 0.68));
    return pixmap;
}

QPixmap spinner(const QSize& size) {
    QPixmap pixmap = pictureCanvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    const qreal r = qMin(size.width(), size.height()) / 2.0;
    // Twelve spokes are drawn 30 degrees apart, each more opaque than the last: alpha runs 60, 76,
    // and so on up to 236 for i = 11.
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 30);
        p.setPen(QPen(QColor(120, 120, 120, 60 + i * 16), r * 0.18, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.85));
        p.restore();
    }
    return pixmap;
}

}  // namespace

QImage shareImage() {
    // The size is fixed at 300 x 300 whatever a caller asked for. The background uses the same
    // yellow as the task screens' buttons.
    QImage image(300, 300, QImage::Format_ARGB32);
    image.fill(QColor(255, 211, 7));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(60, 40, 180, 180));
    p.setPen(QColor(60, 60, 60));
    p.setFont(platform::ui::boldSystemFont(110));
    p.drawText(QRectF(60, 40, 180, 180), Qt::AlignCenter, QStringLiteral("跑"));
    p.setFont(platform::ui::boldSystemFont(36));
    p.drawText(QRectF(0, 228, 300, 60), Qt::AlignCenter, QStringLiteral("Brisko"));
    return image;
}

namespace {
QPixmap drawPicture(const QString& name, const QSize& size) {
    const QPixmap bundled = platform::ui::imageNamed(name);
    if (!bundled.isNull()) return bundled;
    if (name == QLatin1String(kCameraPlaceholder)) return camera(size);
    if (name == QLatin1String(kBackArrow))
        return chevron(size, Chevron::Back, QColor(60, 60, 60), 2.4);
    if (name == QLatin1String(kFoldArrow))
        return chevron(size, Chevron::Up, QColor(90, 90, 90), 2.4);
    if (name == QLatin1String(kUnfoldArrow))
        return chevron(size, Chevron::Down, QColor(240, 160, 0), 2.4);
    if (name == QLatin1String(kCloseImage)) return closeImage(size);
    if (name == QLatin1String(kSpinner)) return spinner(size);
    // The share picture ignores the requested size and is built from shareImage each time it is
    // not already cached.
    if (name == QLatin1String(kShareImage)) return QPixmap::fromImage(shareImage());
    return QPixmap();
}
}  // namespace

QPixmap taskPicture(const QString& name, const QSize& size) {
    static QHash<QString, QPixmap> cache;
    // The key joins the name and the size, for example the close image at 24 x 24 gets its own
    // entry. One name asked for at two sizes is therefore drawn and cached twice.
    const QString key = QStringLiteral("%1@%2x%3").arg(name).arg(size.width()).arg(size.height());
    const auto found = cache.constFind(key);
    if (found != cache.constEnd()) return *found;
    const QPixmap picture = drawPicture(name, size);
    // A bundled image is cached as well, once under each size it was asked for, though it keeps
    // its own size.
    if (!picture.isNull()) cache.insert(key, picture);
    return picture;
}

void setPicture(QWidget* imageView, const QString& name) {
    auto* view = qobject_cast<platform::ui::ImageView*>(imageView);
    // Anything that is not an ImageView, including null, is ignored and its property is left
    // unchanged.
    if (!view) return;
    // A view with no size yet gets a 30 x 30 picture, which is not redrawn if the view is resized
    // later.
    view->setImage(taskPicture(name, view->size().isEmpty() ? QSize(30, 30) : view->size()));
    view->setProperty(kPictureProperty, name);
}

void setPhoto(QWidget* imageView, const QPixmap& photo) {
    auto* view = qobject_cast<platform::ui::ImageView*>(imageView);
    if (!view) return;
    view->setImage(photo);
    // An empty name marks the view as holding a photo, so pictureOf can tell a photo from a
    // placeholder.
    view->setProperty(kPictureProperty, QString());
}

QString pictureOf(const QWidget* imageView) {
    // A null view, or a view never given a picture, reads as an empty string.
    return imageView ? imageView->property(kPictureProperty).toString() : QString();
}

}  // namespace tasks
