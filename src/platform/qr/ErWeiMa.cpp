/*
 * Turns text into a QR picture in three stages that createErWeiMaWithUrl chains. libqrencode
 * encodes the UTF-8 bytes at level H into a grey image of one pixel per module with a white quiet
 * zone. Nearest-neighbour scaling then enlarges that image to the requested side, and a threshold
 * pass makes light pixels transparent and dark ones a fixed colour. The later stages return a null
 * image for a null input, so a failed encoding ends as a null picture.
 */
#include "platform/qr/ErWeiMa.h"

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/log/Log.h"

namespace platform {

namespace {
// These deleters let unique_ptr release libqrencode objects with the library's own free functions
// on every return path.
struct CodeDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
struct InputDeleter {
    void operator()(QRinput* input) const { QRinput_free(input); }
};
}  // namespace

QImage ErWeiMa::createQRForString(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::unique_ptr<QRcode, CodeDeleter> code;
    if (bytes.isEmpty()) {
        // The string encoders refuse empty data; an empty input gives the empty message.
        std::unique_ptr<QRinput, InputDeleter> input(QRinput_new2(0, QR_ECLEVEL_H));
        if (input) code.reset(QRcode_encodeInput(input.get()));
    } else {
        code.reset(QRcode_encodeData(int(bytes.size()),
                                     reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                                     QR_ECLEVEL_H));
    }
    if (!code) {
        Log::line(QStringLiteral("qr: no code for a text of %1 bytes").arg(bytes.size()));
        return QImage();
    }
    const int modules = code->width;
    const int side = modules + 2 * kQuietZone;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < modules; ++y) {
        uchar* line = image.scanLine(y + kQuietZone) + kQuietZone;
        const unsigned char* row = code->data + y * modules;
        for (int x = 0; x < modules; ++x)
            if (row[x] & 1) line[x] = 0;
    }
    return image;
}

QImage ErWeiMa::createNonInterpolatedImage(const QImage& qr, double size) {
    if (qr.isNull() || !std::isfinite(size) || size <= 0) return QImage();
    const QImage grey = qr.convertToFormat(QImage::Format_Grayscale8);
    const int w = grey.width();
    const int h = grey.height();
    const double scale =
        std::min(std::min(size, double(kMaxSize)) / w, std::min(size, double(kMaxSize)) / h);
    const int outW = int(w * scale);
    const int outH = int(h * scale);
    if (outW <= 0 || outH <= 0) return QImage();
    QImage out(outW, outH, QImage::Format_Grayscale8);
    for (int y = 0; y < outH; ++y) {
        // Each output pixel copies source pixel int(y / scale), clamped to the last row; at scale
        // 2.0, output rows 4 and 5 both copy source row 2.
        const uchar* src = grey.constScanLine(std::min(h - 1, int(y / scale)));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < outW; ++x) dst[x] = src[std::min(w - 1, int(x / scale))];
    }
    return out;
}

QImage ErWeiMa::imageBlackToTransparent(const QImage& image, double red, double green,
                                        double blue) {
    if (image.isNull()) return QImage();
    auto channel = [](double v) { return std::isfinite(v) ? int(std::clamp(v, 0.0, 255.0)) : 0; };
    const QRgb dark = qRgba(channel(red), channel(green), channel(blue), 255);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QImage out(rgb.size(), QImage::Format_ARGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Red in the highest byte, then green, blue and an ignored low byte.
            const quint32 value = quint32(qRed(src[x])) << 24 | quint32(qGreen(src[x])) << 16 |
                                  quint32(qBlue(src[x])) << 8 | 0xFFu;
            // Comparing the packed value orders pixels by red, then green, then blue. So (153,
            // 153, 153) packs to 0x999999FF and turns transparent, while (153, 153, 152) packs to
            // 0x999998FF and takes the dark colour.
            dst[x] = value > 0x999998FFu ? qRgba(0, 0, 0, 0) : dark;
        }
    }
    return out;
}

QImage ErWeiMa::createErWeiMaWithUrl(const QString& text, double size) {
    return imageBlackToTransparent(createNonInterpolatedImage(createQRForString(text), size), 60,
                                   74, 89);
}

}  // namespace platform
