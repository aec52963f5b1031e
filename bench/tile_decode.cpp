// Speed of decoding 256 px map tiles under the process's memory settings. Tiles are decoded
// as the map has them decoded: ImageCache::decode into the tile size on a thread of its own,
// each picture made into a pixmap on the main thread, the last eight pixmaps kept. The tiles:
// a JPEG and a PNG of photo-like content, and a PNG of map-like content.
//
// glibc's settings hold for the whole process and cannot be undone, so each configuration
// runs in a process of its own; the configurations take turns, round after round, so that
// the machine's load falls on each alike (each round starts with the next configuration).
//   app     the app's settings (platform::configureProcessMemory)
//   glibc   glibc's defaults (nothing set)
//   128k    the mmap threshold fixed at 128 KiB, glibc's starting value, and nothing else
//
//   tile_decode [ROUNDS [DECODES]]
//                             the table: decodes a second, minor page faults a decode, and
//                             the time a decode takes against glibc's defaults
//   tile_decode --run CONFIG [DECODES]
//                             one process: one line a tile kind

#include <sys/resource.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/app/ProcessMemory.h"
#include "platform/ui/ImageCache.h"

namespace {

constexpr int kSide = 256;
constexpr int kKept = 8;        // pixmaps the map keeps meanwhile
constexpr int kInFlight = 4;    // decoded pictures waiting for the main thread, at most
constexpr int kWarmUp = 100;    // decodes before the clock starts
constexpr int kDecodes = 4000;  // decodes timed, per tile kind, unless told otherwise
constexpr int kDefaultRounds = 5;

struct Config {
    const char* name;
    const char* title;
};
const Config kConfigs[] = {
    {"app", "app settings"},
    {"glibc", "glibc defaults"},
    {"128k", "mmap 128 KiB"},
};
const char* const kKinds[] = {"jpeg-photo", "png-photo", "png-map"};

// A photo-like picture: colour fields with grain, which compresses as photos do.
QImage photoLike(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const int grain = int(random.bounded(8));
            line[x] = qRgb((x * 255 / side + grain) & 255, (y * 255 / side + grain) & 255,
                           ((x ^ y) / 64 * 16 + grain) & 255);
        }
    }
    return image;
}

// A map-like picture: a plain ground crossed by roads.
QImage mapLike(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(242, 239, 233));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 6));
    for (int i = 0; i < side; i += 48) painter.drawLine(i, 0, i, side);
    painter.setPen(QPen(QColor(250, 210, 120), 4));
    for (int i = 20; i < side; i += 70) painter.drawLine(0, i, side, i + 30);
    painter.end();
    return image;
}

QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (std::strcmp(format, "jpeg") == 0) writer.setQuality(75);
    writer.write(image);
    return bytes;
}

QByteArray tileOf(const QString& kind) {
    if (kind == "jpeg-photo") return encode(photoLike(kSide), "jpeg");
    if (kind == "png-photo") return encode(photoLike(kSide), "png");
    return encode(mapLike(kSide), "png");
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);  // every thread of the process
    return usage.ru_minflt;
}

// Decoded pictures on their way from the decoding thread to the main thread.
class Handover {
  public:
    void put(QImage image) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return pictures_.size() < kInFlight; });
        pictures_.push_back(std::move(image));
        ready_.notify_one();
    }
    QImage take() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !pictures_.empty(); });
        QImage image = std::move(pictures_.front());
        pictures_.pop_front();
        room_.notify_one();
        return image;
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<QImage> pictures_;
};

struct Result {
    double perSecond = 0;
    double faultsPerDecode = 0;
};

// `kWarmUp` (at most `decodes`) then `decodes` decodes of `bytes`; the clock and the fault
// count cover the latter.
Result run(const QByteArray& bytes, int decodes, bool* ok) {
    const int warmUp = std::min(kWarmUp, decodes);
    Handover handover;
    std::thread decoding([&handover, &bytes, warmUp, decodes] {
        for (int i = 0; i < warmUp + decodes; ++i)
            handover.put(platform::ui::ImageCache::decode(bytes, QSize(kSide, kSide)));
    });
    std::vector<QPixmap> kept(kKept);
    QElapsedTimer timer;
    long faults = 0;
    for (int i = 0; i < warmUp + decodes; ++i) {
        if (i == warmUp) {
            faults = minorFaults();
            timer.start();
        }
        const QImage image = handover.take();
        if (image.size() != QSize(kSide, kSide)) *ok = false;
        kept[i % kKept] = QPixmap::fromImage(image);
    }
    const qint64 ns = timer.nsecsElapsed();
    faults = minorFaults() - faults;
    decoding.join();
    return {decodes * 1e9 / double(std::max<qint64>(ns, 1)), double(faults) / decodes};
}

// Sets the memory configuration `name`; false for an unknown one.
bool configure(const char* name) {
    if (std::strcmp(name, "app") == 0) {
        platform::configureProcessMemory();
        return true;
    }
    if (std::strcmp(name, "glibc") == 0) return true;
    if (std::strcmp(name, "128k") == 0) {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
        return true;
    }
    return false;
}

// One process of one configuration: "KIND DECODES_PER_S FAULTS_PER_DECODE" a line.
int runOne(int argc, char** argv, int decodes) {
    QGuiApplication app(argc, argv);
    for (const char* kind : kKinds) {
        const QByteArray bytes = tileOf(QString::fromLatin1(kind));
        bool ok = true;
        const Result result = run(bytes, decodes, &ok);
        if (!ok) {
            std::fprintf(stderr, "tile_decode: %s did not decode\n", kind);
            return 1;
        }
        std::printf("%s %.1f %.2f\n", kind, result.perSecond, result.faultsPerDecode);
    }
    return 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A child sets its configuration before anything else runs, as the app does.
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--run") == 0) {
        if (!configure(argv[2])) return 2;
        return runOne(argc, argv, argc == 4 ? std::max(1, std::atoi(argv[3])) : kDecodes);
    }
    QGuiApplication app(argc, argv);
    const int rounds = argc >= 2 ? std::max(1, QByteArray(argv[1]).toInt()) : kDefaultRounds;
    const int decodes = argc >= 3 ? std::max(1, QByteArray(argv[2]).toInt()) : kDecodes;

    // [config][kind]: decodes a second and faults a decode, one value a round.
    std::map<QString, std::map<QString, std::vector<double>>> rates, faults;
    const int configs = int(std::size(kConfigs));
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < configs; ++turn) {
            const Config& config = kConfigs[(round + turn) % configs];
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(app.applicationFilePath(),
                        {"--run", config.name, QString::number(decodes)});
            if (!child.waitForFinished(-1) || child.exitCode() != 0) {
                std::fprintf(stderr, "tile_decode: %s failed\n", config.name);
                return 1;
            }
            QByteArray output = child.readAllStandardOutput();
            for (const QByteArray& line : output.split('\n')) {
                const QList<QByteArray> fields = line.split(' ');
                if (fields.size() != 3) continue;
                const QString kind = QString::fromLatin1(fields[0]);
                rates[config.name][kind].push_back(fields[1].toDouble());
                faults[config.name][kind].push_back(fields[2].toDouble());
            }
            // Each run as it comes, so that a reader sees how far the rounds agree.
            std::fprintf(stderr, "round %d %-5s %s\n", round + 1, config.name,
                         output.replace('\n', "  ").constData());
        }
    }

    std::printf(
        "256 px tiles: decoded on a thread of their own, made into pixmaps on the main\n"
        "thread, %d kept; %d decodes a process, %d rounds, medians. \"time\" is the time\n"
        "a decode takes against glibc's defaults in the same round (1.00: the same).\n\n",
        kKept, decodes, rounds);
    std::printf("%-11s", "tile");
    for (const Config& config : kConfigs) std::printf(" | %-25s", config.title);
    std::printf("\n%-11s", "");
    for (size_t i = 0; i < std::size(kConfigs); ++i)
        std::printf(" | %8s %7s %8s", "decodes/s", "faults", "time");
    std::printf("\n");
    for (const char* kindName : kKinds) {
        const QString kind = QString::fromLatin1(kindName);
        std::printf("%-11s", kindName);
        const std::vector<double>& base = rates["glibc"][kind];
        for (const Config& config : kConfigs) {
            const std::vector<double>& own = rates[config.name][kind];
            std::vector<double> ratios;
            for (size_t r = 0; r < own.size() && r < base.size(); ++r)
                ratios.push_back(base[r] / own[r]);
            std::printf(" | %9.0f %7.1f %7.2fx", median(own), median(faults[config.name][kind]),
                        median(ratios));
        }
        std::printf("\n");
    }
    return 0;
}
