// The image cache for callers without a view (map tiles): fetches, expiry and the bound;
// pictures decoded within their box whatever they declare; slow picture servers.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <memory>

#include "platform/net/RequestManager.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"
#include "TestPictures.h"

using platform::ui::ImageCache;

// Sizes in failures as "W x H" (found by argument lookup, so outside the anonymous namespace).
static void PrintTo(const QSize& size, std::ostream* os) {
    *os << size.width() << " x " << size.height();
}

namespace {

quint32 crc32(const QByteArray& data) {
    quint32 crc = 0xffffffffu;
    for (char c : data) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray out(4, 0);
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    const QByteArray body = QByteArray(type) + data;
    QByteArray crc(4, 0);
    qToBigEndian<quint32>(crc32(body), crc.data());
    return out + body + crc;
}

// A PNG as a server may write one: any declared size, kind and interlacing, with `rows`
// rows of pixel data (fewer than declared: a picture cut short).
QByteArray craftedPng(quint32 width, quint32 height, int colourType, int interlace, int rows) {
    QByteArray header(13, 0);
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8;
    header[9] = char(colourType);
    header[12] = char(interlace);
    const int channels = colourType == 2 ? 3 : colourType == 6 ? 4 : 1;
    const QByteArray row = QByteArray(1, 0) + QByteArray(int(width) * channels, '\x5a');
    QByteArray pixels;
    for (int i = 0; i < rows; ++i) pixels += row;
    QByteArray out = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header);
    if (colourType == 3) {
        QByteArray palette;
        for (int i = 0; i < 256; ++i) palette += QByteArray(3, char(i));
        out += pngChunk("PLTE", palette);
    }
    // qCompress writes the length first, then the zlib stream the chunk holds.
    out += pngChunk("IDAT", qCompress(pixels, 9).mid(4));
    return out + pngChunk("IEND", QByteArray());
}

// A baseline JPEG whose first scan holds only its first component, as an encoder that sends
// each component in a scan of its own writes it (the pixel data that follows is left as it
// was: nothing past the header is read of it).
QByteArray separateScans(const QByteArray& baseline) {
    const qsizetype sos = baseline.indexOf(QByteArray("\xff\xda", 2));
    const int length = (uchar(baseline[sos + 2]) << 8) | uchar(baseline[sos + 3]);
    const QByteArray first = baseline.mid(sos + 5, 2);  // component id, table selectors
    QByteArray segment("\xff\xda\x00\x08\x01", 5);
    segment += first + QByteArray("\x00\x3f\x00", 3);
    return baseline.left(sos) + segment + baseline.mid(sos + 2 + length);
}

TEST(ImageCacheDecode, PicturesFitTheirBoxWhateverTheyDeclare) {
    const QSize tile(256, 256);
    const QSize none;  // a view's picture
    QImage wide(600, 300, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    // Just over the size this decoder holds whole, and just under.
    QImage over(2100, 2100, QImage::Format_RGB32);
    over.fill(QColor(90, 120, 200));
    QImage under(1500, 1500, QImage::Format_RGB32);
    under.fill(QColor(90, 120, 200));
    const struct {
        const char* name;
        QByteArray bytes;
        QSize box;
        QSize expected;  // invalid: refused
        bool scaled;
    } cases[] = {
        {"5000 px tile", hugePng(), tile, QSize(256, 256), true},
        {"5000 px picture", hugePng(), none,
         QSize(ImageCache::kMaxPictureSide, ImageCache::kMaxPictureSide), true},
        {"small picture kept as it is", pngOf(wide), none, QSize(600, 300), false},
        {"wide tile keeps its shape", pngOf(wide), tile, QSize(256, 128), true},
        {"small palette picture", craftedPng(100, 100, 3, 0, 100), none, QSize(100, 100), false},
        // Declared sizes that would take gigabytes, or that this decoder could only read
        // whole, are refused before any pixel is read.
        {"declares 100000 x 100000", craftedPng(100000, 100000, 2, 0, 1), tile, QSize(), false},
        {"declares 60000 x 2", craftedPng(60000, 2, 2, 0, 2), tile, QSize(256, 1), true},
        {"interlaced 3000 px", craftedPng(3000, 3000, 2, 1, 1), tile, QSize(), false},
        {"palette 3000 px", craftedPng(3000, 3000, 3, 0, 1), tile, QSize(), false},
        {"grey 3000 px", craftedPng(3000, 3000, 0, 0, 1), tile, QSize(), false},
        // libjpeg scales a baseline JPEG while decoding it; a progressive one, or one whose
        // components come in scans of their own, it holds whole (two bytes a sample).
        {"baseline JPEG 2100 px", jpegOf(over, false), tile, QSize(256, 256), true},
        {"progressive JPEG 2100 px", jpegOf(over, true), tile, QSize(), false},
        {"separate scans 2100 px", separateScans(jpegOf(over, false)), tile, QSize(), false},
        {"progressive JPEG 1500 px", jpegOf(under, true), tile, QSize(256, 256), true},
        {"progressive JPEG 1500 px, a view", jpegOf(under, true), none, QSize(1500, 1500), false},
        // libjpeg makes a JPEG at M/8 of its size, the smallest M at least the box, and that is
        // scaled down to the box; where that picture would be larger than a whole decode may
        // take, the JPEG comes at the largest M/8 that fits the box, as libjpeg makes it (a
        // side that M/8 does not divide a pixel short) rather than through the larger one.
        {"baseline JPEG 4000 x 3000, a view", jpegOf(photoLike(QSize(4000, 3000)), false), none,
         QSize(2000, 1500), true},
        {"baseline JPEG 4001 x 3001, a view", jpegOf(photoLike(QSize(4001, 3001)), false), none,
         QSize(2000, 1500), true},
        {"baseline JPEG 2501 x 1699, a view", jpegOf(photoLike(QSize(2501, 1699)), false), none,
         QSize(2048, 1391), true},
        {"baseline JPEG 999 x 1601, a tile", jpegOf(photoLike(QSize(999, 1601)), false), tile,
         QSize(159, 256), true},
        {"baseline JPEG whose 4/8 is the tile", jpegOf(photoLike(QSize(512, 384)), false), tile,
         QSize(256, 192), true},
        // Within the bounds but cut short: no picture, no crash.
        {"8000 px cut short", craftedPng(8000, 8000, 2, 0, 3), tile, QSize(), false},
        {"not a picture", QByteArray("<html>busy</html>"), tile, QSize(), false},
        {"empty", QByteArray(), tile, QSize(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        bool scaled = !c.scaled;
        const QImage image = ImageCache::decode(c.bytes, c.box, &why, &scaled);
        if (!c.expected.isValid()) {
            EXPECT_TRUE(image.isNull());
            EXPECT_FALSE(why.isEmpty());
            continue;
        }
        EXPECT_EQ(image.size(), c.expected);
        EXPECT_EQ(scaled, c.scaled);
    }
}

class ImageCacheDiskTest : public AppTestEnv {
  protected:
    void SetUp() override {
        AppTestEnv::SetUp();
        ImageCache::shared().resetForTests();
    }
    void TearDown() override {
        ImageCache::shared().resetForTests();
        AppTestEnv::TearDown();
    }
    QString tile(int x) {
        return QString::fromStdString(service.baseUrl()) +
               QStringLiteral("/tiles/15/%1/13007.png").arg(x);
    }
    // Fetches into `box` (a view's, unless given) and waits; the picture (null on failure).
    QPixmap fetch(const QString& url, QSize box = QSize()) {
        QPixmap got;
        bool done = false;
        QObject context;
        ImageCache::shared().fetch(
            url, &context,
            [&](const QPixmap& p) {
                got = p;
                done = true;
            },
            box);
        EXPECT_FALSE(done) << "never inside the call";
        EXPECT_TRUE(waitFor([&] { return done; }, 120000));
        return got;
    }
    LocalServiceFixture service;
};

TEST_F(ImageCacheDiskTest, FetchesOnceThenFromMemoryOrDiskUntilTheFileExpires) {
    const int timers = clock->pendingCount();
    EXPECT_EQ(fetch(tile(26726)).size(), QSize(256, 256));
    EXPECT_EQ(ImageCache::shared().downloadsStarted(), 1);
    processEvents();
    EXPECT_EQ(clock->pendingCount(), timers) << "a download answered leaves no timer to wake";
    EXPECT_FALSE(fetch(tile(26726)).isNull());
    EXPECT_EQ(ImageCache::shared().downloadsStarted(), 1);

    // Two callers of a tile on its way share one download; a caller that went away is skipped.
    int calls = 0;
    {
        QObject gone;
        ImageCache::shared().fetch(tile(26727), &gone, [&](const QPixmap&) { ++calls; });
    }
    QObject kept;
    ImageCache::shared().fetch(tile(26727), &kept,
                               [&](const QPixmap& p) { calls += p.isNull() ? 100 : 10; });
    ASSERT_TRUE(waitFor([&] { return ImageCache::shared().downloadsInFlight() == 0; }, 120000));
    processEvents();
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(ImageCache::shared().downloadsStarted(), 2);

    // Memory gone, the file serves (read on the worker, never at once); a week on the app's
    // clock later, it is fetched again.
    ImageCache::shared().resetForTests();
    EXPECT_TRUE(ImageCache::shared().cachedImage(tile(26726)).isNull());
    EXPECT_FALSE(fetch(tile(26726)).isNull());
    EXPECT_EQ(ImageCache::shared().downloadsStarted(), 0);
    EXPECT_FALSE(ImageCache::shared().cachedImage(tile(26726)).isNull());
    advance(ImageCache::kDefaultMaxAgeMs + 1000);
    ImageCache::shared().resetForTests();
    EXPECT_FALSE(fetch(tile(26726)).isNull());
    EXPECT_EQ(ImageCache::shared().downloadsStarted(), 1);

    // Failures come back null, and bad URLs are never fetched.
    EXPECT_TRUE(fetch(QString::fromStdString(service.baseUrl()) + "/tiles/99/0/0.png").isNull());
    EXPECT_TRUE(fetch("file:///etc/passwd").isNull());
    EXPECT_EQ(ImageCache::shared().downloadsStarted(), 2);
}

TEST_F(ImageCacheDiskTest, DiskCacheStaysWithinItsBoundDroppingTheOldestFirst) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(fetch(tile(26700 + i)).isNull());
        advance(1000);  // distinct ages
    }
    const qint64 size = QFileInfo(ImageCache::filePathFor(tile(26700))).size();
    ASSERT_GT(size, 0);
    const qint64 all = ImageCache::shared().diskBytes();
    EXPECT_GE(all, 3 * size / 2);
    // Room for about two files: the oldest goes.
    ImageCache::shared().setDiskLimits(all - 1, ImageCache::kDefaultMaxAgeMs);
    EXPECT_FALSE(QFile::exists(ImageCache::filePathFor(tile(26700))));
    EXPECT_TRUE(QFile::exists(ImageCache::filePathFor(tile(26702))));
    EXPECT_LE(ImageCache::shared().diskBytes(), all - 1);
    ASSERT_FALSE(fetch(tile(26710)).isNull());
    EXPECT_LE(ImageCache::shared().diskBytes(), all - 1);
    EXPECT_TRUE(QFile::exists(ImageCache::filePathFor(tile(26710))));
    // Files stay owner-only.
    const QFileInfo info(ImageCache::filePathFor(tile(26710)));
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(ImageCacheDiskTest, AHugePictureIsKeptInMemoryAndOnDiskAtItsBox) {
    service::ScriptedReply reply;
    reply.contentType = "image/png";
    reply.body = hugePng().toStdString();
    reply.once = false;
    service.script("/huge.png", reply);
    const QString url = QString::fromStdString(service.baseUrl()) + "/huge.png";
    ASSERT_EQ(fetch(url, QSize(256, 256)).size(), QSize(256, 256));
    // The disk keeps the picture as decoded, so reading it back costs no large decode.
    ImageCache::shared().resetForTests();
    EXPECT_LT(QFileInfo(ImageCache::filePathFor(url, QSize(256, 256))).size(), hugePng().size());
    EXPECT_EQ(fetch(url, QSize(256, 256)).size(), QSize(256, 256));
    EXPECT_EQ(ImageCache::shared().downloadsStarted(), 0);
}

// A photo shrunk to a view's box is kept on disk compactly enough to be read back, so after
// a restart it shows from the disk without a second download. A copy kept at a smaller box
// never stands in for a larger one, and a picture with transparency keeps it.
TEST_F(ImageCacheDiskTest, AShrunkPicturesDiskCopyIsReadBackAtItsOwnBoxOnly) {
    const QSize view(ImageCache::kMaxPictureSide, ImageCache::kMaxPictureSide);
    const QSize tileBox(256, 256);
    service::ScriptedReply reply;
    reply.contentType = "image/jpeg";
    reply.body = jpegOf(photoLike(QSize(4000, 3000)), false).toStdString();
    reply.once = false;
    service.script("/photo.jpg", reply);
    const QString base = QString::fromStdString(service.baseUrl());
    const QString photo = base + "/photo.jpg";
    const QSize shown(2000, 1500);  // libjpeg's 4/8

    const QPixmap first = fetch(photo);
    ASSERT_EQ(first.size(), shown);
    const QFileInfo copy(ImageCache::filePathFor(photo, view));
    ASSERT_TRUE(copy.exists());
    EXPECT_LE(copy.size(), ImageCache::kMaxBytes / 4);
    RecordProperty("diskCopyBytes", int(copy.size()));
    EXPECT_FALSE(QFile::exists(ImageCache::filePathFor(photo)));
    // A restart: nothing in memory. The disk serves, close to what was shown.
    ImageCache::shared().resetForTests();
    const QImage again = fetch(photo).toImage();
    ASSERT_EQ(again.size(), shown);
    // Compared over blocks of 32 x 32 pixels, where the grain averages out.
    const auto blocks = [](const QImage& image) {
        return image.scaled(64, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const QImage was = blocks(first.toImage()), is = blocks(again);
    for (const QPoint at : {QPoint(5, 5), QPoint(32, 24), QPoint(60, 40)}) {
        EXPECT_NEAR(is.pixelColor(at).red(), was.pixelColor(at).red(), 6);
        EXPECT_NEAR(is.pixelColor(at).green(), was.pixelColor(at).green(), 6);
        EXPECT_NEAR(is.pixelColor(at).blue(), was.pixelColor(at).blue(), 6);
    }
    EXPECT_EQ(fetch(photo).size(), shown);
    EXPECT_EQ(ImageCache::shared().downloadsStarted(), 0);
    EXPECT_EQ(service.requestsTo("/photo.jpg").size(), 1u);

    // Kept for a tile's box first: a view of the same address downloads it again, sharp.
    const QString twice = photo + "?n=2";
    EXPECT_EQ(fetch(twice, tileBox).size(), QSize(256, 192));
    ImageCache::shared().resetForTests();
    EXPECT_EQ(fetch(twice, tileBox).size(), QSize(256, 192));
    EXPECT_EQ(ImageCache::shared().downloadsStarted(), 0);
    EXPECT_EQ(fetch(twice).size(), shown);
    EXPECT_EQ(ImageCache::shared().downloadsStarted(), 1);
    EXPECT_EQ(service.requestsTo("/photo.jpg").size(), 3u);
    // Forgetting an address drops every copy of it.
    ImageCache::shared().forget(twice);
    EXPECT_FALSE(QFile::exists(ImageCache::filePathFor(twice, view)));
    EXPECT_FALSE(QFile::exists(ImageCache::filePathFor(twice, tileBox)));

    // Transparent around an opaque square: the disk copy keeps what shows through.
    QImage clear(3000, 3000, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QPainter(&clear).fillRect(QRect(1000, 1000, 1000, 1000), Qt::red);
    reply.contentType = "image/png";
    reply.body = pngOf(clear).toStdString();
    service.script("/clear.png", reply);
    const QString through = base + "/clear.png";
    ASSERT_EQ(fetch(through).size(), view);
    ImageCache::shared().resetForTests();
    const QImage kept = fetch(through).toImage();
    ASSERT_EQ(kept.size(), view);
    EXPECT_EQ(kept.pixelColor(10, 10).alpha(), 0);
    EXPECT_EQ(kept.pixelColor(1024, 1024), QColor(Qt::red));
}

// After a restart a view's picture comes from its disk copy without a download, but it is
// read and decoded on the worker: the view shows its placeholder first, the picture on a
// later turn, and the screen's thread spends nothing on it.
TEST_F(ImageCacheDiskTest, APictureOnDiskIsShownOnALaterTurn) {
    service::ScriptedReply reply;
    reply.contentType = "image/jpeg";
    reply.body = jpegOf(photoLike(QSize(1600, 1200)), false).toStdString();
    service.script("/photo.jpg", reply);
    const QString photo = QString::fromStdString(service.baseUrl()) + "/photo.jpg";
    const QSize shown = fetch(photo).size();
    ASSERT_FALSE(shown.isEmpty());
    ImageCache::shared().resetForTests();

    QPixmap placeholder(10, 10);
    placeholder.fill(Qt::gray);
    platform::ui::ImageView view;
    ImageCache::shared().setImage(&view, photo, placeholder);
    EXPECT_EQ(view.image().size(), placeholder.size()) << "the placeholder first";
    EXPECT_EQ(ImageCache::shared().decodesInFlight(), 1);
    ASSERT_TRUE(waitFor([&] { return view.image().size() == shown; }, 120000));
    EXPECT_EQ(ImageCache::shared().downloadsStarted(), 0);
    EXPECT_EQ(service.requestsTo("/photo.jpg").size(), 1u);
    // From memory now: at once.
    platform::ui::ImageView again;
    ImageCache::shared().setImage(&again, photo, placeholder);
    EXPECT_EQ(again.image().size(), shown);

    // A disk copy that does not decode is downloaded again.
    ImageCache::shared().resetForTests();
    QFile damaged(ImageCache::filePathFor(photo));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a picture");
    damaged.close();
    service.script("/photo.jpg", reply);
    platform::ui::ImageView third;
    ImageCache::shared().setImage(&third, photo, placeholder);
    ASSERT_TRUE(waitFor([&] { return third.image().size() == shown; }, 120000));
    EXPECT_EQ(ImageCache::shared().downloadsStarted(), 1);
}

TEST_F(ImageCacheDiskTest, HungPicturesNeitherHoldTheApiNorWaitForever) {
    // A picture server that never answers, on the API's own host.
    service.scriptNoAnswer("/hung.png", false);
    const QString base = QString::fromStdString(service.baseUrl());
    int failed = 0, drawn = 0;
    QObject context;
    for (int i = 0; i < 6; ++i)
        ImageCache::shared().fetch(base + QStringLiteral("/hung.png?n=%1").arg(i), &context,
                                   [&](const QPixmap& p) { ++(p.isNull() ? failed : drawn); });
    ASSERT_TRUE(
        waitFor([&] { return service.requestsTo("/hung.png").size() == ImageCache::kMaxDownloads; },
                120000));
    EXPECT_EQ(ImageCache::shared().downloadsRunning(), ImageCache::kMaxDownloads);
    EXPECT_EQ(ImageCache::shared().downloadsInFlight(), 6);

    // The API's requests still go out and are answered.
    service.scriptJson("/ping", R"({"state":0})");
    platform::RequestManager api;
    bool answered = false;
    api.GET(
        base + "/ping", [&](const QJsonValue&) { answered = true; },
        [&](const platform::NetError& e) {
            answered = true;
            ADD_FAILURE() << e.text.toStdString();
        });
    ASSERT_TRUE(waitFor([&] { return answered; }, 120000));

    // On the app's clock the running pictures give up; the waiting ones then go, and give up.
    advance(ImageCache::kTimeoutMs - 1000);
    EXPECT_EQ(failed, 0);
    advance(1000);
    EXPECT_EQ(failed, ImageCache::kMaxDownloads);
    ASSERT_TRUE(waitFor([&] { return service.requestsTo("/hung.png").size() == 6; }, 120000));
    advance(ImageCache::kTimeoutMs);
    EXPECT_EQ(failed, 6);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(ImageCache::shared().downloadsInFlight(), 0);
}

// Pictures waiting their turn behind a server that never answers, whose screen goes (the map
// or the views that asked are destroyed, or a view is given another picture): when their turn
// comes they are dropped unfetched, so the app stops asking once the running ones give up,
// and nothing is left on the clock.
TEST_F(ImageCacheDiskTest, WaitingPicturesOfAScreenThatWentAreNotFetched) {
    service.scriptNoAnswer("/hung.png", false);
    const QString base = QString::fromStdString(service.baseUrl());
    auto url = [&](int i) { return base + QStringLiteral("/hung.png?n=%1").arg(i); };
    int called = 0;
    auto context = std::make_unique<QObject>();
    for (int i = 0; i < 6; ++i)
        ImageCache::shared().fetch(url(i), context.get(), [&](const QPixmap&) { ++called; });
    // Views: one destroyed, one given a picture of its own, one that still shows its picture.
    auto gone = std::make_unique<platform::ui::ImageView>();
    platform::ui::ImageView moved, kept;
    ImageCache::shared().setImage(gone.get(), url(6));
    ImageCache::shared().setImage(&moved, url(7));
    ImageCache::shared().setImage(&kept, url(8));
    ASSERT_TRUE(
        waitFor([&] { return service.requestsTo("/hung.png").size() == ImageCache::kMaxDownloads; },
                120000));
    EXPECT_EQ(ImageCache::shared().downloadsInFlight(), 9);

    context.reset();
    gone.reset();
    ImageCache::shared().setImage(&moved, QString());
    advance(ImageCache::kTimeoutMs);
    // The running four gave up; of the five waiting only the kept view's picture is fetched.
    EXPECT_EQ(ImageCache::shared().downloadsInFlight(), 1);
    EXPECT_EQ(ImageCache::shared().downloadsRunning(), 1);
    ASSERT_TRUE(waitFor([&] { return service.requestsTo("/hung.png").size() == 5; }, 120000));
    EXPECT_EQ(service.requestsTo("/hung.png").back().target, "/hung.png?n=8");
    advance(ImageCache::kTimeoutMs);
    EXPECT_EQ(ImageCache::shared().downloadsInFlight(), 0);
    EXPECT_EQ(ImageCache::shared().downloadsStarted(), 5);
    EXPECT_EQ(called, 0) << "nobody is left to call";
    EXPECT_EQ(clock->pendingCount(), 0) << "nothing left to wake the app";
}

}  // namespace
