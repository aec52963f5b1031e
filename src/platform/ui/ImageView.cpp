/*
 * Turns a picture name into a pixmap by trying each search folder, then each scale variant of the
 * name, then each extension, and keeping the first file that loads; the pixmap's device pixel
 * ratio comes from its "@2x"/"@3x" suffix. ImageView holds one pixmap and, on each paint, places
 * it by its content mode inside a clip of its rounded bounds.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/View.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

namespace platform::ui {

namespace {

// Folders added later are prepended, so they are searched before earlier ones, and the built-in
// resource roots come last.
QStringList& searchPaths() {
    static QStringList paths{QStringLiteral(":/images"), QStringLiteral(":")};
    return paths;
}

qreal scaleOf(const QString& fileName) {
    static const QRegularExpression re(QStringLiteral("@([23])x(\\.[A-Za-z]+)?$"));
    const auto m = re.match(fileName);
    return m.hasMatch() ? m.captured(1).toDouble() : 1.0;
}

// Null when the file is missing or does not decode, so callers only need to check isNull.
QPixmap load(const QString& path) {
    QPixmap pixmap;
    if (!QFileInfo::exists(path) || !pixmap.load(path)) return {};
    pixmap.setDevicePixelRatio(scaleOf(path));
    return pixmap;
}

}  // namespace

void addImageSearchPath(const QString& folder) {
    QString f = folder;
    while (f.size() > 1 && f.endsWith(QLatin1Char('/'))) f.chop(1);
    if (!searchPaths().contains(f)) searchPaths().prepend(f);
}

QPixmap imageNamed(const QString& name) {
    // Names containing ".." are refused, so a name cannot reach outside the search folders.
    if (name.isEmpty() || name.contains(QLatin1String(".."))) return {};
    if (QFileInfo(name).isAbsolute() || name.startsWith(QLatin1String(":/"))) return load(name);

    static const QRegularExpression scaleSuffix(QStringLiteral("@[23]x$"));
    const QFileInfo info(name);
    const QString suffix = info.suffix().toLower();
    const bool hasExtension = suffix == QLatin1String("png") || suffix == QLatin1String("jpg") ||
                              suffix == QLatin1String("jpeg");
    // "icon.PNG" gives the stem "icon", and its extension list keeps the given case (".PNG").
    const QString stem = hasExtension ? name.left(name.size() - suffix.size() - 1) : name;
    QStringList stems{stem};
    // "icon@2x" tries "icon@2x" then "icon"; "icon" tries "icon", "icon@2x", "icon@3x".
    if (stem.contains(scaleSuffix))
        stems << QString(stem).remove(scaleSuffix);
    else
        stems << stem + QStringLiteral("@2x") << stem + QStringLiteral("@3x");
    const QStringList extensions =
        hasExtension ? QStringList{QLatin1Char('.') + info.suffix()}
                     : QStringList{QStringLiteral(".png"), QStringLiteral(".jpg"), QString()};

    // The folder loop is outermost, so a lower-scale file in an earlier folder wins over a
    // higher-scale one later.
    for (const QString& folder : searchPaths()) {
        for (const QString& s : stems) {
            for (const QString& ext : extensions) {
                const QString path = folder + QLatin1Char('/') + s + ext;
                QPixmap pixmap = load(path);
                if (!pixmap.isNull()) return pixmap;
            }
        }
    }
    return {};
}

ImageView::ImageView(QWidget* parent) : QWidget(parent) {}

ImageView::ImageView(const QString& imageName, QWidget* parent) : QWidget(parent) {
    setImageNamed(imageName);
}

void ImageView::setImage(const QPixmap& image) {
    image_ = image;
    name_.clear();
    updateGeometry();
    update();
}

void ImageView::setImageNamed(const QString& name) {
    image_ = imageNamed(name);
    name_ = name;
    updateGeometry();
    update();
}

void ImageView::setContentMode(ContentMode mode) {
    mode_ = mode;
    update();
}

void ImageView::setBackgroundColor(const QColor& color) {
    background_ = color;
    update();
}

void ImageView::setCornerRadius(qreal radius) {
    radius_ = std::max<qreal>(0, radius);
    update();
}

QSize ImageView::sizeHint() const {
    if (image_.isNull()) return {0, 0};
    return image_.deviceIndependentSize().toSize();
}

void ImageView::paintEvent(QPaintEvent*) {
    paintBackground(this, background_, radius_);
    // The background is painted even when there is no picture to draw.
    if (image_.isNull() || width() <= 0 || height() <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    if (radius_ > 0) {
        QPainterPath clip;
        clip.addRoundedRect(bounds, radius_, radius_);
        painter.setClipPath(clip);
    } else {
        painter.setClipRect(bounds);
    }
    const QSizeF natural = image_.deviceIndependentSize();
    QRectF target = bounds;
    switch (mode_) {
        case ContentMode::ScaleToFill:
            break;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            // A 100×50 picture in a 200×200 view: Fit draws 200×100, centred; Fill draws 400×200,
            // cropped by the clip.
            QSizeF s = natural.scaled(bounds.size(), mode_ == ContentMode::ScaleAspectFit
                                                         ? Qt::KeepAspectRatio
                                                         : Qt::KeepAspectRatioByExpanding);
            target = QRectF(QPointF(0, 0), s);
            target.moveCenter(bounds.center());
            break;
        }
        case ContentMode::Center:
            // Center draws at the size in points, cropped when larger than the view.
            target = QRectF(QPointF(0, 0), natural);
            target.moveCenter(bounds.center());
            break;
    }
    painter.drawPixmap(target, image_, QRectF(image_.rect()));
}

}  // namespace platform::ui
