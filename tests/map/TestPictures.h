#pragma once
// Pictures for the map's tests: PNG bytes of an image, and a picture of 5000 x 5000 pixels
// that compresses to little, as a hostile tile server sends it.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

inline QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

inline const QByteArray& hugePng() {
    static const QByteArray bytes = [] {
        QImage image(5000, 5000, QImage::Format_RGB32);
        image.fill(QColor(136, 170, 102));
        QPainter painter(&image);
        painter.fillRect(QRect(100, 100, 800, 800), Qt::red);
        painter.end();
        return pngOf(image);
    }();
    return bytes;
}

inline QByteArray jpegOf(const QImage& image, bool progressive) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(75);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// A photo-like picture: soft colour fields with some grain, so that it compresses as a photo
// does (roughly a tenth of a byte to a byte a pixel) and takes libjpeg real work to decode.
inline QImage photoLike(QSize size, quint32 seed = 7) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(random.bounded(24));
            line[x] = qRgb((x * 255 / size.width() + grain) & 255,
                           (y * 255 / size.height() + grain) & 255, (x + y + grain) & 255);
        }
    }
    return image;
}
