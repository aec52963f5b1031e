// The image cache for callers without a view (map tiles): fetches, expiry and the bound.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "platform/ui/ImageCache.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"

using platform::ui::ImageCache;

namespace {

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
    // Fetches and waits; the picture (null on failure).
    QPixmap fetch(const QString& url) {
        QPixmap got;
        bool done = false;
        QObject context;
        ImageCache::shared().fetch(url, &context, [&](const QPixmap& p) {
            got = p;
            done = true;
        });
        EXPECT_FALSE(done) << "never inside the call";
        EXPECT_TRUE(waitFor([&] { return done; }, 120000));
        return got;
    }
    LocalServiceFixture service;
};

TEST_F(ImageCacheDiskTest, FetchesOnceThenFromMemoryOrDiskUntilTheFileExpires) {
    EXPECT_EQ(fetch(tile(26726)).size(), QSize(256, 256));
    EXPECT_EQ(ImageCache::shared().downloadsStarted(), 1);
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

    // Memory gone, the file serves; a week on the app's clock later, it is fetched again.
    ImageCache::shared().resetForTests();
    EXPECT_FALSE(ImageCache::shared().cachedImage(tile(26726)).isNull());
    advance(ImageCache::kDefaultMaxAgeMs + 1000);
    ImageCache::shared().resetForTests();
    EXPECT_TRUE(ImageCache::shared().cachedImage(tile(26726)).isNull());
    EXPECT_FALSE(QFile::exists(ImageCache::filePathFor(tile(26726))));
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

}  // namespace
