#pragma once
// QR code pictures: a text (in practice a referral link) as a square picture of a given
// size, dark modules in the service's blue-grey RGB (60, 74, 89), light modules
// transparent. Error correction level H; the text is encoded as its UTF-8 bytes; an
// empty text gives the code of the empty message. One point is one pixel.

#include <QImage>
#include <QString>

namespace platform {

class ErWeiMa {
  public:
    static constexpr int kQuietZone = 4;  // modules of light margin on each side
    static constexpr int kMaxSize = 4096;

    // The finished picture, size x size pixels (fractions dropped). A null image when the
    // text does not fit in a QR code (beyond 1273 bytes at level H) or the size is unusable.
    static QImage createErWeiMaWithUrl(const QString& text, double size);

    // One pixel per module, quiet zone included: 8-bit grey, dark 0, light 255.
    static QImage createQRForString(const QString& text);
    // Scaled by the factor min(size / width, size / height) with no smoothing: every pixel
    // takes the value of the module it falls in. 8-bit grey.
    static QImage createNonInterpolatedImage(const QImage& qr, double size);
    // Pixels at or above RGB (153, 153, 153) become fully transparent, the others take the
    // given colour, opaque (32-bit ARGB, not premultiplied).
    static QImage imageBlackToTransparent(const QImage& image, double red, double green,
                                          double blue);
};

}  // namespace platform
