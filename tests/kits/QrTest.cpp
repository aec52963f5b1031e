/*
 * Checks that QR codes drawn by ErWeiMa read back to their text, and checks its scaling,
 * recolouring and failure cases. Each rendered picture is put on white and handed to ZXing to
 * read. The empty-message case is compared module by module against libqrencode's own encoding at
 * level H. The scaling and recolouring helpers are fed small hand-made images, so each expected
 * pixel can be worked out by hand.
 */
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>
#include <qrencode.h>

#include <QPainter>
#include <QSet>

#include "platform/qr/ErWeiMa.h"

using platform::ErWeiMa;

namespace {

// The colour passed to imageBlackToTransparent below, at full alpha: the colour dark modules must
// come out in.
const QRgb kDark = qRgba(60, 74, 89, 255);

// Light modules are transparent: put the picture on white, as a page would show it.
QImage onWhite(const QImage& image) {
    // An opaque page, so drawImage blends the transparent light modules into white before the
    // picture turns grey.
    QImage page(image.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).drawImage(0, 0, image);
    return page.convertToFormat(QImage::Format_Grayscale8);
}

bool decode(const QImage& image, std::string* text) {
    const QImage grey = onWhite(image);
    // The row stride is passed separately because Qt pads each scanline to four bytes: a 150-pixel
    // grey row takes 152 bytes.
    ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                          int(grey.bytesPerLine()));
    const auto result =
        ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    if (!result.isValid()) return false;
    *text = result.text();
    return true;
}

TEST(ErWeiMa, RenderedCodesDecodeBackToTheirText) {
    const char* texts[] = {
        "http://127.0.0.1:8080/views/recommend/share.html?postmanId=1024",
        "https://例子.测试/views/weixin/推荐.html?name=张三&city=郑州市",
        "A",
        "0123456789",
    };
    for (const char* text : texts) {
        // 333.5 checks that a fractional size is truncated: the picture must be 333 pixels wide.
        for (double size : {150.0, 200.0, 333.5}) {
            const QImage image = ErWeiMa::createErWeiMaWithUrl(QString::fromUtf8(text), size);
            ASSERT_FALSE(image.isNull()) << text;
            EXPECT_EQ(image.width(), int(size));
            EXPECT_EQ(image.height(), int(size));
            std::string decoded;
            ASSERT_TRUE(decode(image, &decoded)) << text << " at " << size;
            EXPECT_EQ(decoded, text);
        }
    }
}

TEST(ErWeiMa, OnlyTheDarkColourAndFullTransparencyAppear) {
    const QImage image = ErWeiMa::createErWeiMaWithUrl("https://example.org/a", 217);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    // Exactly these two colours: no blended edge colours from smoothing.
    EXPECT_EQ(colours, QSet<QRgb>({kDark, qRgba(0, 0, 0, 0)}));
    EXPECT_EQ(image.pixel(0, 0), qRgba(0, 0, 0, 0));  // the quiet zone
}

TEST(ErWeiMa, EmptyTextGivesTheCodeOfTheEmptyMessage) {
    const QImage qr = ErWeiMa::createQRForString(QString());
    ASSERT_FALSE(qr.isNull());

    // The module grid is the encoder's code of no data at level H, inside the quiet zone.
    QRinput* input = QRinput_new2(0, QR_ECLEVEL_H);
    QRcode* code = QRcode_encodeInput(input);
    ASSERT_NE(code, nullptr);
    // One pixel per module, with the quiet zone on both sides.
    ASSERT_EQ(qr.width(), code->width + 2 * ErWeiMa::kQuietZone);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            EXPECT_EQ(qGray(qr.pixel(x + ErWeiMa::kQuietZone, y + ErWeiMa::kQuietZone)),
                      (code->data[y * code->width + x] & 1) ? 0 : 255);
    QRcode_free(code);
    QRinput_free(input);

    const QImage image = ErWeiMa::createErWeiMaWithUrl(QString(), 120);
    EXPECT_EQ(image.size(), QSize(120, 120));
    // Starts non-empty, so the check below proves decode really wrote an empty text.
    std::string decoded = "not empty";
    ASSERT_TRUE(decode(image, &decoded));
    EXPECT_EQ(decoded, "");
}

TEST(ErWeiMa, ScalingRepeatsWholeModulesWithoutSmoothing) {
    QImage qr(3, 3, QImage::Format_Grayscale8);
    qr.fill(255);
    qr.setPixel(1, 1, qRgb(0, 0, 0));
    // Each module becomes a 3×3 block: pixel (4,4) lies in module (1,1) and is dark, while (2,4)
    // lies in module (0,1) and is white.
    const QImage big = ErWeiMa::createNonInterpolatedImage(qr, 9);
    ASSERT_EQ(big.size(), QSize(9, 9));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(qGray(big.pixel(x, y)), (x / 3 == 1 && y / 3 == 1) ? 0 : 255)
                << x << "," << y;
}

// Pixels at or above grey 153 turn fully transparent; the rest take the given colour at full
// alpha.
TEST(ErWeiMa, RecolouringSplitsAtOneHundredFiftyThreeGrey) {
    QImage grey(4, 1, QImage::Format_RGB32);
    grey.setPixel(0, 0, qRgb(153, 153, 153));  // light
    grey.setPixel(1, 0, qRgb(152, 152, 152));  // dark
    grey.setPixel(2, 0, qRgb(153, 153, 152));  // dark: red-first comparison
    grey.setPixel(3, 0, qRgb(154, 0, 0));      // light: red decides
    const QImage out = ErWeiMa::imageBlackToTransparent(grey, 60, 74, 89);
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
    EXPECT_EQ(out.pixel(1, 0), kDark);
    EXPECT_EQ(out.pixel(2, 0), kDark);
    EXPECT_EQ(qAlpha(out.pixel(3, 0)), 0);
}

TEST(ErWeiMa, UnusableInputGivesANullPicture) {
    EXPECT_TRUE(
        ErWeiMa::createErWeiMaWithUrl(QString(3000, 'x'), 200).isNull());  // too long for a code
    // A zero, negative or NaN size also gives a null image rather than an empty or garbage one.
    EXPECT_TRUE(ErWeiMa::createErWeiMaWithUrl("a", 0).isNull());
    EXPECT_TRUE(ErWeiMa::createErWeiMaWithUrl("a", -5).isNull());
    EXPECT_TRUE(ErWeiMa::createErWeiMaWithUrl("a", std::nan("")).isNull());
}

}  // namespace
