// Memory of the route map as the current-task page shows it (375 x 230) over tiles of
// different kinds from a loopback tile server: ordinary 256 px PNG tiles, 5000 px PNG tiles,
// and 8000 px JPEG tiles, baseline and progressive. The map is shown, then moved over
// kMoves places one map width apart, each time until every tile in view is drawn (or given
// up), so that each tile is fetched and decoded once. The view kinds show one baseline JPEG
// photo (8000 x 8000, or 4000 x 3000) in an image view instead, decoded into a view's box;
// their line also tells how much the peak rose from just before the picture was asked for.
// Each kind runs in a process of its own, since the peak is per process; its picture is
// made by yet another process, so that making an 8000 px picture does not count.
//
//   tile_memory            every kind, one line each: peak (VmHWM), what stays (VmRSS)
//   tile_memory KIND       one kind: ordinary, png5000, baseline8000, progressive8000,
//                          view8000, view4000x3000

#include <httplib.h>

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/app/ProcessMemory.h"
#include "platform/map/MapView.h"
#include "platform/settings/Settings.h"
#include "platform/store/DataDirectory.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "BenchSmoke.h"

namespace {

constexpr int kMoves = 8;
const char* const kKinds[] = {"ordinary",        "png5000",  "baseline8000",
                              "progressive8000", "view8000", "view4000x3000"};

// A photo-like picture: colour fields with grain, which compresses as photos do.
QImage photoLike(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(random.bounded(8));
            line[x] =
                qRgb((x * 255 / size.width() + grain) & 255,
                     (y * 255 / size.height() + grain) & 255, ((x ^ y) / 64 * 16 + grain) & 255);
        }
    }
    return image;
}

bool isJpeg(const QString& kind) { return kind.endsWith("8000") || kind.startsWith("view"); }

QByteArray encode(const QImage& image, const char* format, bool progressive) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (QByteArray(format) == "jpeg") {
        writer.setQuality(75);
        writer.setProgressiveScanWrite(progressive);
    }
    writer.write(image);
    return bytes;
}

QByteArray tileOf(const QString& kind) {
    if (kind == "ordinary") {
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(QColor(242, 239, 233));
        QPainter painter(&tile);
        painter.setPen(QPen(Qt::white, 6));
        for (int i = 0; i < 256; i += 48) painter.drawLine(i, 0, i, 256);
        painter.end();
        return encode(tile, "png", false);
    }
    if (kind == "png5000") {
        QImage tile(5000, 5000, QImage::Format_RGB32);
        tile.fill(QColor(136, 170, 102));
        return encode(tile, "png", false);
    }
    if (kind == "view4000x3000") return encode(photoLike(QSize(4000, 3000)), "jpeg", false);
    return encode(photoLike(QSize(8000, 8000)), "jpeg", kind == "progressive8000");
}

qint64 statusKiB(const char* field) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ')[0].toLongLong();
    return -1;
}

// One session over the picture in `file`, a map of it or (the view kinds) an image view of it;
// prints "KIND peak MiB, stays MiB" and what was drawn.
int measure(const QString& kind, const QString& file) {
    QFile picture(file);
    if (!picture.open(QIODevice::ReadOnly)) return 2;
    const std::string body = picture.readAll().toStdString();
    picture.close();
    const std::string type = isJpeg(kind) ? "image/jpeg" : "image/png";
    httplib::Server server;
    server.Get("/tile", [&body, &type](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, type);
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });

    QTemporaryDir data;
    platform::DataDirectory::set(data.path());
    platform::Settings::shared().set(
        "tileBase", QStringLiteral("http://127.0.0.1:%1/tile?z={z}&x={x}&y={y}").arg(port));
    QElapsedTimer cpu;
    cpu.start();
    if (kind.startsWith("view")) {
        const qint64 before = statusKiB("VmHWM:");
        QSize shown;
        {
            platform::ui::ImageView view;
            view.resize(375, 280);
            view.show();
            platform::ui::ImageCache::shared().setImage(
                &view, QStringLiteral("http://127.0.0.1:%1/tile").arg(port));
            // Until the picture is downloaded and decoded (on a worker, in real time).
            auto& cache = platform::ui::ImageCache::shared();
            while (cache.downloadsInFlight() > 0 || cache.decodesInFlight() > 0)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QCoreApplication::processEvents();
            shown = view.image().size();
        }
        QCoreApplication::processEvents();
        const qint64 peak = statusKiB("VmHWM:");
        std::printf(
            "%-16s peak %6.1f MiB, stays %6.1f MiB, picture %4d x %4d, peak rose %5.1f "
            "MiB, %5.1f s\n",
            qPrintable(kind), peak / 1024.0, statusKiB("VmRSS:") / 1024.0, shown.width(),
            shown.height(), (peak - before) / 1024.0, cpu.elapsed() / 1000.0);
        std::fflush(stdout);
        server.stop();
        serving.join();
        return 0;
    }
    int tiles = 0;
    {
        platform::map::MapView map;
        map.resize(375, 230);
        map.setZoomLevel(15);
        map.show();
        for (int move = 0; move <= benchSize(kMoves, 1); ++move) {
            map.setCenterCoordinate({34.7466, 113.6253 + move * 0.02});
            // Until every tile in view is drawn or its picture refused (the cache is then idle).
            while (!map.isLoaded() || platform::ui::ImageCache::shared().downloadsInFlight() > 0)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            tiles += map.tilesLoaded();
        }
    }
    QCoreApplication::processEvents();
    std::printf("%-16s peak %6.1f MiB, stays %6.1f MiB, %3d tiles drawn, %5.1f s\n",
                qPrintable(kind), statusKiB("VmHWM:") / 1024.0, statusKiB("VmRSS:") / 1024.0, tiles,
                cpu.elapsed() / 1000.0);
    std::fflush(stdout);
    server.stop();
    serving.join();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The map is measured under the app's memory settings.
    platform::configureProcessMemory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == "--write") {
        QFile out(args[3]);
        return out.open(QIODevice::WriteOnly) && out.write(tileOf(args[2])) > 0 ? 0 : 1;
    }
    if (args.size() == 3 && args[1] == "--measure") {
        QTemporaryDir dir;
        const QString file = dir.filePath("tile");
        QProcess writer;
        writer.start(app.applicationFilePath(), {"--write", args[2], file});
        if (!writer.waitForFinished(-1) || writer.exitCode() != 0) return 1;
        return measure(args[2], file);
    }
    QStringList kinds;
    if (args.size() == 2)
        kinds << args[1];
    else
        for (const char* kind : kKinds) kinds << kind;
    for (const QString& kind : kinds) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        run.start(app.applicationFilePath(), {"--measure", kind});
        if (!run.waitForFinished(-1) || run.exitCode() != 0) {
            std::fprintf(stderr, "tile_memory: %s failed\n", qPrintable(kind));
            return 1;
        }
    }
    return 0;
}
