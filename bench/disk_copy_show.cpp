// What showing a picture from its disk copy costs the screen's thread: the cache keeps a
// 4000 x 3000 photo as the JPEG of the 2000 x 1500 picture it was shown at, and a picture with
// transparency as PNG; after a restart (nothing in memory) a view is given its address. Measured as
// the main thread's own CPU time, in the call to setImage and in all until the view shows the
// picture, against reading and decoding the same copy on the main thread (what the view would cost
// if the copy were decoded there). The median of kRuns runs, each after the memory copy is dropped.
//
//   disk_copy_show

#include <time.h>

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/store/DataDirectory.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "BenchSmoke.h"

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

QByteArray encoded(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// Writes `bytes` as the disk copy of `url` at a view's box and shows it kRuns times.
bool measure(const char* what, const QString& url, const QByteArray& bytes, QSize shown) {
    const QSize box(ImageCache::kMaxPictureSide, ImageCache::kMaxPictureSide);
    const QString path = ImageCache::filePathFor(url, box);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
    file.close();

    std::vector<double> inCall, untilShown, onMain;
    for (int run = 0; run < benchSize(kRuns, 1); ++run) {
        ImageCache::shared().resetForTests();  // a restart: nothing in memory
        platform::ui::ImageView view;
        const double start = threadCpuMs();
        ImageCache::shared().setImage(&view, url);
        inCall.push_back(threadCpuMs() - start);
        // Waits in the event loop (which takes no CPU while it waits) for the picture.
        if (view.image().size() != shown) {
            QEventLoop loop;
            QObject::connect(&ImageCache::shared(), &ImageCache::imageLoaded, &loop,
                             &QEventLoop::quit);
            loop.exec();
        }
        if (view.image().size() != shown) return false;
        untilShown.push_back(threadCpuMs() - start);

        // The same copy read and decoded on this thread, then made a pixmap.
        const double before = threadCpuMs();
        QFile copy(path);
        copy.open(QIODevice::ReadOnly);
        const QPixmap pixmap = QPixmap::fromImage(ImageCache::decode(copy.readAll(), box));
        onMain.push_back(threadCpuMs() - before);
        if (pixmap.size() != shown) return false;
    }
    std::printf("%s, %d x %d from its %lld KB disk copy, main thread CPU, median of %d:\n", what,
                shown.width(), shown.height(), static_cast<long long>(bytes.size() / 1000),
                benchSize(kRuns, 1));
    std::printf("  in setImage                        %6.2f ms\n", median(inCall));
    std::printf("  in all until the view shows it     %6.2f ms\n", median(untilShown));
    std::printf("  decoded on the screen's thread     %6.2f ms\n", median(onMain));
    return true;
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    platform::DataDirectory::set(data.path());
    const QSize box(ImageCache::kMaxPictureSide, ImageCache::kMaxPictureSide);

    // A photo: the cache keeps the JPEG of the picture shown.
    const QImage photo = ImageCache::decode(encoded(photoLike(QSize(4000, 3000)), "jpeg", 75), box);
    // A picture that shows through around an opaque middle: kept as PNG.
    QImage clear(box, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    {
        QPainter painter(&clear);
        painter.drawImage(QRect(256, 256, 1536, 1536), photoLike(QSize(1536, 1536)));
    }
    const bool ok =
        measure("a photo", QStringLiteral("http://127.0.0.1:9/photo.jpg"),
                encoded(photo, "jpeg", 90), photo.size()) &&
        measure("a picture with transparency", QStringLiteral("http://127.0.0.1:9/clear.png"),
                encoded(clear, "png", -1), clear.size());
    return ok ? 0 : 1;
}
