// What showing a photo from its disk copy costs the screen's thread: the cache keeps a
// 4000 x 3000 photo as the JPEG of the 2000 x 1500 picture it was shown at; after a restart
// (nothing in memory) a view is given its address. Measured as the main thread's own CPU time, in
// the call to setImage and in all until the view shows the picture, against reading and decoding
// the same copy on the main thread (what the view would cost if the copy were decoded there).
// The median of kRuns runs, each after the memory copy is dropped.
//
//   disk_copy_show

#include <time.h>

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/store/DataDirectory.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"

using platform::ui::ImageCache;

namespace {

constexpr int kRuns = 15;

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A photo-like picture: colour fields with grain, which compresses as photos do.
QImage photoLike(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(7);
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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    platform::DataDirectory::set(data.path());

    // The disk copy as the cache writes it for a photo shown in a view's box.
    const QString url = QStringLiteral("http://127.0.0.1:9/photo.jpg");
    const QSize box(ImageCache::kMaxPictureSide, ImageCache::kMaxPictureSide);
    auto jpeg = [](const QImage& image, int quality) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        writer.write(image);
        return bytes;
    };
    const QImage shown = ImageCache::decode(jpeg(photoLike(QSize(4000, 3000)), 75), box);
    const QByteArray bytes = jpeg(shown, 90);
    const QString path = ImageCache::filePathFor(url, box);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return 1;
    file.close();

    std::vector<double> inCall, untilShown, onMain;
    for (int run = 0; run < kRuns; ++run) {
        ImageCache::shared().resetForTests();  // a restart: nothing in memory
        platform::ui::ImageView view;
        const double start = threadCpuMs();
        ImageCache::shared().setImage(&view, url);
        inCall.push_back(threadCpuMs() - start);
        // Waits in the event loop (which takes no CPU while it waits) for the picture.
        if (view.image().size() != shown.size()) {
            QEventLoop loop;
            QObject::connect(&ImageCache::shared(), &ImageCache::imageLoaded, &loop,
                             &QEventLoop::quit);
            loop.exec();
        }
        if (view.image().size() != shown.size()) return 1;
        untilShown.push_back(threadCpuMs() - start);

        // The same copy read and decoded on this thread, then made a pixmap.
        const double before = threadCpuMs();
        QFile copy(path);
        copy.open(QIODevice::ReadOnly);
        const QPixmap pixmap = QPixmap::fromImage(ImageCache::decode(copy.readAll(), box));
        onMain.push_back(threadCpuMs() - before);
        if (pixmap.size() != shown.size()) return 1;
    }
    std::printf(
        "showing a %d x %d photo from its %lld KB disk copy, main thread CPU, median of %d:\n",
        shown.width(), shown.height(), static_cast<long long>(bytes.size() / 1000), kRuns);
    std::printf("  in setImage                        %6.2f ms\n", median(inCall));
    std::printf("  in all until the view shows it     %6.2f ms\n", median(untilShown));
    std::printf("  decoded on the screen's thread     %6.2f ms\n", median(onMain));
    return 0;
}
