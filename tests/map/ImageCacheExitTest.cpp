// A process that ends while pictures are being decoded ends normally: the decoding thread
// and the pictures' connections stop taking work and are waited for before the process tears
// itself down, and a picture whose decode or download was dropped at the end fails.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "TestPictures.h"
#include "platform/app/Application.h"
#include "platform/ui/ImageCache.h"
#include "support/AppTestEnv.h"
#include "support/ExitCheck.h"
#include "support/LocalServiceFixture.h"

using platform::ui::ImageCache;

namespace {

// Set in the environment of the test program these tests run again as children; the
// variable names the picture file the child's service sends.
constexpr const char* kChildPicture = "COURIER_DECODE_AT_EXIT_PICTURE";
constexpr int kPictures = 400;

QString writePicture(const QTemporaryDir& dir, QSize size) {
    QFile picture(dir.filePath("photo.jpg"));
    if (!picture.open(QIODevice::WriteOnly)) return QString();
    picture.write(jpegOf(photoLike(size), false));
    return picture.fileName();
}

}  // namespace

class ImageCacheExit : public AppTestEnv {
  protected:
    // The child's service sends the picture of kChildPicture at /photo.jpg.
    void servePicture(LocalServiceFixture& service) {
        QFile file(qEnvironmentVariable(kChildPicture));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        service::ScriptedReply reply;
        reply.contentType = "image/jpeg";
        reply.body = file.readAll().toStdString();
        reply.once = false;
        service.script("/photo.jpg", reply);
    }
    // Asks for kPictures pictures at a tile's box; `arrived` counts the answers.
    void askForPictures(LocalServiceFixture& service, QObject* context, int* arrived, int* failed) {
        for (int i = 0; i < kPictures; ++i)
            ImageCache::shared().fetch(
                QString::fromStdString(service.baseUrl()) +
                    QStringLiteral("/photo.jpg?n=%1").arg(i),
                context,
                [arrived, failed](const QPixmap& picture) {
                    ++*arrived;
                    if (picture.isNull()) ++*failed;
                },
                QSize(256, 256));
    }
};

// The child returns from main while pictures are being decoded and more wait their turn.
TEST_F(ImageCacheExit, AProgramThatEndsWhilePicturesDecodeExitsNormally) {
    if (qEnvironmentVariableIsSet(kChildPicture)) {
        exitcheck::failTheExitIfThreadsOfOursRemain();
        // The program's own clean-up at exit takes a while, as removing a large temporary
        // folder does: a decode still running then would run into the process's teardown.
        std::atexit([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
        LocalServiceFixture service;
        servePicture(service);
        static QObject context;  // lives on past the test: the pictures are still wanted
        static int arrived = 0, failed = 0;
        askForPictures(service, &context, &arrived, &failed);
        ASSERT_TRUE(waitFor([&] {
            return service.requestsTo("/photo.jpg").size() >= kPictures / 2 &&
                   ImageCache::shared().decodesInFlight() >= 1;
        }));
        std::printf("decoding at exit: %d\n", ImageCache::shared().decodesInFlight());
        std::fflush(stdout);
        return;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Several runs side by side: each ends at another point of a decode.
    exitcheck::expectNormalEnds(
        exitcheck::runChildren("ImageCacheExit.AProgramThatEndsWhilePicturesDecodeExitsNormally",
                               kChildPicture, writePicture(dir, QSize(320, 240))),
        "decoding at exit");
}

// The application ends while pictures download and decode, and the process goes on: every
// picture asked for is answered, those whose decode or download was dropped as failures, and
// so is one asked for after the end; none keeps a download's turn.
TEST_F(ImageCacheExit, PicturesDroppedAtTheEndFail) {
    if (qEnvironmentVariableIsSet(kChildPicture)) {
        exitcheck::failTheExitIfThreadsOfOursRemain();
        LocalServiceFixture service;
        servePicture(service);
        QObject context;
        int arrived = 0, failed = 0;
        askForPictures(service, &context, &arrived, &failed);
        ASSERT_TRUE(waitFor([&] {
            return service.requestsTo("/photo.jpg").size() >= ImageCache::kMaxDownloads &&
                   ImageCache::shared().decodesInFlight() >= 1;
        }));
        platform::Application::shared().end();
        ASSERT_TRUE(waitFor([&] { return arrived == kPictures; }));
        EXPECT_GT(failed, 0);
        EXPECT_EQ(ImageCache::shared().downloadsInFlight(), 0);
        EXPECT_EQ(ImageCache::shared().downloadsRunning(), 0);
        EXPECT_EQ(ImageCache::shared().decodesInFlight(), 0);
        // Asked for after the end: fails on a later turn.
        bool after = false;
        QPixmap got(1, 1);
        ImageCache::shared().fetch(
            QString::fromStdString(service.baseUrl()) + "/photo.jpg?after", &context,
            [&](const QPixmap& picture) {
                got = picture;
                after = true;
            },
            QSize(256, 256));
        ASSERT_TRUE(waitFor([&] { return after; }));
        EXPECT_TRUE(got.isNull());
        EXPECT_EQ(ImageCache::shared().downloadsInFlight(), 0);
        std::printf("answered after the end: %d of %d, %d failed\n", arrived, kPictures, failed);
        std::fflush(stdout);
        return;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    exitcheck::expectNormalEnds(
        exitcheck::runChildren("ImageCacheExit.PicturesDroppedAtTheEndFail", kChildPicture,
                               writePicture(dir, QSize(1200, 900)), 1),
        "answered after the end");
}
