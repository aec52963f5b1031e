// A process that ends while pictures are being decoded ends normally: the decoding thread
// stops taking work and is waited for before the process tears itself down.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/ui/ImageCache.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"
#include "TestPictures.h"

using platform::ui::ImageCache;

namespace {

// Set in the environment of the test program this test runs again as a child; the variable
// names the picture file the child's service sends.
constexpr const char* kChildPicture = "COURIER_DECODE_AT_EXIT_PICTURE";
constexpr int kPictures = 400;

}  // namespace

class ImageCacheExit : public AppTestEnv {
  protected:
    void decodeUntilTheEnd();
};

// The child's part: many pictures asked for, and the test (then the whole program) ends
// while they are being decoded.
void ImageCacheExit::decodeUntilTheEnd() {
    // The program's own clean-up at exit takes a while, as removing a large temporary folder
    // does. Registered before any picture is read, it runs after the clean-up of what reading
    // pictures set up (exit handlers run last first), and the end of the process waits for it.
    std::atexit([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    QFile file(qEnvironmentVariable(kChildPicture));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    LocalServiceFixture service;
    service::ScriptedReply reply;
    reply.contentType = "image/jpeg";
    reply.body = file.readAll().toStdString();
    reply.once = false;
    service.script("/photo.jpg", reply);
    static QObject context;  // lives on past the test: the pictures are still wanted
    for (int i = 0; i < kPictures; ++i)
        ImageCache::shared().fetch(
            QString::fromStdString(service.baseUrl()) + QStringLiteral("/photo.jpg?n=%1").arg(i),
            &context, [](const QPixmap&) {}, QSize(256, 256));
    ASSERT_TRUE(waitFor([&] {
        return service.requestsTo("/photo.jpg").size() >= kPictures / 2 &&
               ImageCache::shared().decodesInFlight() >= 1;
    }));
    std::printf("decoding at exit: %d\n", ImageCache::shared().decodesInFlight());
    std::fflush(stdout);
}

TEST_F(ImageCacheExit, AProgramThatEndsWhilePicturesDecodeExitsNormally) {
    if (qEnvironmentVariableIsSet(kChildPicture)) {
        decodeUntilTheEnd();
        return;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile picture(dir.filePath("photo.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(jpegOf(photoLike(QSize(320, 240)), false));
    picture.close();
    // Several runs side by side: each ends at another point of a decode.
    constexpr int kRuns = 2;
    QProcess runs[kRuns];
    for (QProcess& run : runs) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildPicture, picture.fileName());
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_filter=ImageCacheExit.AProgramThatEndsWhilePicturesDecodeExitsNormally"});
    }
    for (QProcess& run : runs) {
        ASSERT_TRUE(run.waitForFinished(kPatienceMs));
        const QString output = QString::fromUtf8(run.readAll());
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("decoding at exit")) << output.toStdString();
    }
}
