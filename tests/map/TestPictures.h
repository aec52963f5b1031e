#pragma once
// Pictures for the map's tests: PNG bytes of an image, and a picture of 5000 x 5000 pixels
// that compresses to little, as a hostile tile server sends it.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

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
