// Photo files: named by the time of the pick, never replacing an earlier photo of the same
// second, encoded as PNG (or JPEG when PNG gives nothing), in an owner-only folder.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "platform/store/DataDirectory.h"
#include "platform/store/PhotoFiles.h"
#include "support/AppTestEnv.h"

using platform::PhotoFiles;

class PhotoFilesTest : public AppTestEnv {};

TEST_F(PhotoFilesTest, PhotosOfOneSecondGetNamesOfTheirOwn) {
    const QString folder = PhotoFiles::folder();
    EXPECT_TRUE(folder.endsWith("/Documents/ImageFile"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray png = PhotoFiles::encode(image);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    EXPECT_TRUE(PhotoFiles::encode(QImage()).isEmpty());

    // The virtual clock stands still: three picks in one second.
    const QString stamp = clock->now().toString("yyyyMMddHHmmss");
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        const QString name = PhotoFiles::newFileName(folder);
        names << name;
        ASSERT_TRUE(platform::DataDirectory::writeFile(folder + "/" + name, png));
    }
    EXPECT_EQ(names, (QStringList{stamp + ".png", stamp + "-1.png", stamp + "-2.png"}));
    clock->advance(1000);
    EXPECT_NE(PhotoFiles::newFileName(folder), stamp + ".png");
    EXPECT_TRUE(PhotoFiles::newFileName(folder).endsWith(".png"));
}
