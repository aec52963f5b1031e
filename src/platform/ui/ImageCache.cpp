#include "platform/ui/ImageCache.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QtMath>
#include <algorithm>
#include <functional>

#include "platform/app/Application.h"
#include "platform/app/Worker.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/settings/Settings.h"
#include "platform/store/DataDirectory.h"
#include "platform/ui/ImageView.h"

namespace platform::ui {

namespace {
constexpr const char* kUrlProperty = "imageCacheUrl";
constexpr int kStoredJpegQuality = 90;

int costOf(const QPixmap& pixmap) {
    return int(std::max<qint64>(1, qint64(pixmap.width()) * pixmap.height() * 4 / 1024));
}

QSize boxOrDefault(QSize box) {
    if (box.isValid() && !box.isEmpty()) return box;
    return QSize(ImageCache::kMaxPictureSide, ImageCache::kMaxPictureSide);
}

// A view's picture is kept under its URL; a picture decoded into another box under the URL
// and the box.
QString keyFor(const QString& url, QSize box) {
    if (box == boxOrDefault(QSize())) return url;
    return url + QStringLiteral("\n%1x%2").arg(box.width()).arg(box.height());
}

// Whether a JPEG is decoded a few rows at a time: a sequential frame (baseline, extended or
// arithmetic) whose first scan holds every component. A progressive frame, or components
// sent in scans of their own, make libjpeg keep the coefficients of the whole picture
// (two bytes a sample), whatever size it is asked to scale to. Read from the markers up to
// the first scan; anything unexpected on the way reads as "no".
bool jpegDecodesInRows(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
    qsizetype i = 2;
    int frameComponents = 0;
    bool sequential = false;
    while (i + 4 <= n) {
        if (p[i] != 0xFF) return false;
        const uchar marker = p[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
            i += 2;
            continue;
        }
        if (marker == 0xD9) return false;  // the end before any scan
        const int length = (p[i + 2] << 8) | p[i + 3];
        if (length < 2 || i + 2 + length > n) return false;
        const uchar* segment = p + i + 4;
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (frameComponents || length < 8) return false;
            sequential = marker == 0xC0 || marker == 0xC1 || marker == 0xC9;
            frameComponents = segment[5];
        } else if (marker == 0xDA) {
            if (!frameComponents || length < 3) return false;
            return sequential && segment[0] == frameComponents;
        }
        i += 2 + length;
    }
    return false;
}

// libjpeg decodes a JPEG straight into M/8 of its size (M = 1..8), each side rounded up.
QSize jpegScaled(QSize size, int eighths) {
    return QSize(int((qint64(size.width()) * eighths + 7) / 8),
                 int((qint64(size.height()) * eighths + 7) / 8));
}

// The picture this Qt's JPEG reader has libjpeg make when asked for `asked`: at the smallest
// M whose picture is at least the asked size on both sides (M = ceil(8 / f), f the smaller of
// the two ratios of the side to the asked side), which it then scales to the asked size.
QSize jpegPictureOnTheWay(QSize size, QSize asked) {
    const double f =
        std::min(double(size.width()) / asked.width(), double(size.height()) / asked.height());
    return jpegScaled(size, qBound(1, qCeil(8 / f), 8));
}

// The size to ask this Qt's JPEG reader for, so that the picture comes from libjpeg at the
// largest M/8 whose picture fits the box; invalid when even 1/8 is larger than the box.
// Asking for each side times M/8 rounded down makes the reader take M: where M/8 divides
// both sides that is libjpeg's picture itself; otherwise libjpeg's is a pixel larger on a
// side (still within the box) and scaled that pixel down. Rounding up instead would take
// M + 1, through a picture larger than the box.
QSize jpegSizeWithin(QSize size, QSize box) {
    for (int eighths = 7; eighths >= 1; --eighths) {
        const QSize made = jpegScaled(size, eighths);
        if (made.width() > box.width() || made.height() > box.height()) continue;
        const QSize asked(int(qint64(size.width()) * eighths / 8),
                          int(qint64(size.height()) * eighths / 8));
        if (!asked.isEmpty() && jpegPictureOnTheWay(size, asked) == made) return asked;
    }
    return QSize();
}

// Where even 1/8 is larger than the box, the reader decodes at 1/8 (more only for a sliver a
// few pixels thick) and scales that down: 1/64 of the pixels and a row and a column more, for
// any picture not refused unread well within what a whole decode may take.
static_assert(ImageCache::kMaxSourcePixels / 64 <= ImageCache::kMaxWholeDecodePixels / 2);

// Whether this Qt decodes the picture straight into a smaller size, holding a few rows at a
// time: JPEG decoded in rows (libjpeg scales while decoding), and PNG of 8-bit RGB or RGBA
// without interlacing (the fixed header fields at bytes 24, 25 and 28). Any other picture is
// decoded whole first and scaled after.
bool scalesWhileDecoding(const QByteArray& format, const QByteArray& bytes) {
    if (format == "jpeg" || format == "jpg") return jpegDecodesInRows(bytes);
    if (format != "png" || bytes.size() < 29) return false;
    const int depth = uchar(bytes[24]), colour = uchar(bytes[25]), interlace = uchar(bytes[28]);
    return depth == 8 && (colour == 2 || colour == 6) && interlace == 0;
}

// Pictures are decoded one at a time on a thread of their own, so the memory a decode takes
// on its way is counted once. The thread ends with the application.
Worker& decoder() {
    static Worker* worker = new Worker(QStringLiteral("picture decoder"));
    return *worker;
}

// Whether every pixel of a picture is opaque.
bool isOpaque(const QImage& image) {
    if (!image.hasAlphaChannel()) return true;
    const QImage::Format format = image.format();
    const bool argb32 =
        format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied;
    for (int y = 0; y < image.height(); ++y) {
        if (argb32) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(line[x]) != 255) return false;
        } else {
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 255) return false;
        }
    }
    return true;
}

// The picture as a pixmap keeps it (RGB32 when every pixel is opaque, else premultiplied
// ARGB32), made on the worker: turning it into a pixmap on the screen's thread then copies
// and converts nothing (a 2048 px picture with transparency, decoded as plain ARGB32, cost that
// thread 4 ms).
QImage asPixmapKeepsIt(QImage image) {
    if (image.isNull()) return image;
    const QImage::Format format =
        isOpaque(image) ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    return image.format() == format ? image : std::move(image).convertToFormat(format);
}

// The bytes the disk keeps: the download itself when it was decoded at its own size, else
// the picture as decoded, compact enough to be read back: JPEG when it is opaque (a photo
// shrunk to 2048 px takes well under a megabyte), PNG when it shows through. Nothing when
// even that is more than the cache reads back.
QByteArray storedBytes(const QByteArray& downloaded, const QImage& image, bool scaled) {
    if (!scaled) return downloaded;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool opaque = isOpaque(image);
    QImageWriter writer(&buffer, opaque ? "jpeg" : "png");
    if (opaque) writer.setQuality(kStoredJpegQuality);
    if (!writer.write(image) || bytes.size() > ImageCache::kMaxBytes) return QByteArray();
    return bytes;
}
}  // namespace

ImageCache& ImageCache::shared() {
    static ImageCache* cache = new ImageCache;
    return *cache;
}

// Costs are in KiB: 64 MiB of decoded pictures.
ImageCache::ImageCache() { memory_.setMaxCost(64 * 1024); }

void ImageCache::dropAll() {
    memory_.clear();
    waiting_.clear();
    fetchers_.clear();
    jobs_.clear();
    queue_.clear();
    running_ = 0;
    decoding_ = 0;
    ++generation_;
}

void ImageCache::resetForTests() {
    dropAll();
    downloads_ = 0;
    maxDiskBytes_ = kDefaultDiskBytes;
    maxAgeMs_ = kDefaultMaxAgeMs;
    diskBytes_ = -1;
}

void ImageCache::clear() {
    dropAll();
    QDir dir(DataDirectory::filePath(QString::fromLatin1(kFolder)));
    int left = 0;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden))
        if (!QFile::remove(info.absoluteFilePath())) ++left;
    diskBytes_ = -1;
    if (left > 0)
        Log::line(QStringLiteral("image cache: %1 file(s) could not be removed").arg(left));
}

void ImageCache::setDiskLimits(qint64 maxBytes, qint64 maxAgeMs) {
    maxDiskBytes_ = maxBytes;
    maxAgeMs_ = maxAgeMs;
    trimDisk();
}

QString ImageCache::absoluteUrl(const QString& url) {
    const QString trimmed = url.trimmed();
    if (trimmed.startsWith(QLatin1Char('/')) && !trimmed.startsWith(QLatin1String("//")))
        return Settings::shared().apiBase() + trimmed;
    const QUrl parsed(trimmed);
    if (!parsed.isValid()) return QString();
    const QString scheme = parsed.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return QString();
    if (parsed.host().isEmpty()) return QString();
    return trimmed;
}

namespace {
QString hashOf(const QString& url) {
    return QString::fromLatin1(
        QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex());
}
}  // namespace

QString ImageCache::filePathFor(const QString& url, QSize box) {
    QString name = hashOf(url);
    if (box.isValid()) name += QStringLiteral(".%1x%2").arg(box.width()).arg(box.height());
    return DataDirectory::filePath(QString::fromLatin1(kFolder) + QLatin1Char('/') + name);
}

QImage ImageCache::decode(const QByteArray& bytes, QSize box, QString* why, bool* scaled) {
    if (scaled) *scaled = false;
    auto refuse = [why](const QString& reason) {
        if (why) *why = reason;
        return QImage();
    };
    box = boxOrDefault(box);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size the picture declares, read before any pixel.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return refuse(QStringLiteral("no picture"));
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > kMaxSourcePixels)
        return refuse(QStringLiteral("a picture of %1 x %2 pixels is too large")
                          .arg(size.width())
                          .arg(size.height()));
    QSize target = size;
    if (size.width() > box.width() || size.height() > box.height()) {
        target = size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        const QByteArray format = reader.format();
        // A JPEG goes through libjpeg's picture at the scale just above the box; where that
        // would be larger than a whole decode may take (a view's photo), it comes at the
        // scale just below instead.
        if (format == "jpeg" || format == "jpg") {
            const QSize onTheWay = jpegPictureOnTheWay(size, target);
            const QSize made = jpegSizeWithin(size, box);
            if (qint64(onTheWay.width()) * onTheWay.height() > kMaxWholeDecodePixels &&
                made.isValid())
                target = made;
        }
        // Without scaling in the decoder the whole picture would be held first.
        if (pixels > kMaxWholeDecodePixels && !scalesWhileDecoding(format, bytes))
            return refuse(QStringLiteral("a picture of %1 x %2 pixels cannot be decoded small")
                              .arg(size.width())
                              .arg(size.height()));
        reader.setScaledSize(target);
    }
    QImage image = reader.read();
    if (image.isNull()) return refuse(reader.errorString());
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (scaled) *scaled = image.size() != size;
    return image;
}

QPixmap ImageCache::cachedImage(const QString& url, QSize box) {
    const QString absolute = absoluteUrl(url);
    if (absolute.isEmpty()) return QPixmap();
    if (QPixmap* hit = memory_.object(keyFor(absolute, boxOrDefault(box)))) return *hit;
    return QPixmap();
}

bool ImageCache::freshOnDisk(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.size() <= 0 || info.size() > kMaxBytes) return false;
    const qint64 age = Clock::shared().nowMs() - info.lastModified().toMSecsSinceEpoch();
    if (age <= maxAgeMs_) return true;
    // Expired: fetched again.
    if (QFile::remove(path) && diskBytes_ >= 0) diskBytes_ -= info.size();
    return false;
}

QImage ImageCache::readDiskCopy(const QString& path, QSize box) {
    QFile file(path);
    if (file.size() <= 0 || file.size() > kMaxBytes || !file.open(QIODevice::ReadOnly))
        return QImage();
    return decode(file.readAll(), box);
}

void ImageCache::forget(const QString& url) {
    const QString absolute = absoluteUrl(url);
    if (absolute.isEmpty()) return;
    const QString boxed = absolute + QLatin1Char('\n');
    for (const QString& key : memory_.keys())
        if (key == absolute || key.startsWith(boxed)) memory_.remove(key);
    // The file of the picture as it came, and of every copy decoded smaller.
    const QDir dir(DataDirectory::filePath(QString::fromLatin1(kFolder)));
    const QString hash = hashOf(absolute);
    for (const QFileInfo& info :
         dir.entryInfoList({hash, hash + QStringLiteral(".*")}, QDir::Files)) {
        if (QFile::remove(info.absoluteFilePath()) && diskBytes_ >= 0) diskBytes_ -= info.size();
    }
}

void ImageCache::setImage(ImageView* view, const QString& url, const QPixmap& placeholder) {
    if (!view) return;
    const QString absolute = absoluteUrl(url);
    view->setProperty(kUrlProperty, absolute);
    const QPixmap hit = absolute.isEmpty() ? QPixmap() : cachedImage(absolute);
    if (!hit.isNull()) {
        view->setImage(hit);
        return;
    }
    view->setImage(placeholder);
    if (absolute.isEmpty()) return;
    const QSize box = boxOrDefault(QSize());
    const QString key = keyFor(absolute, box);
    auto& list = waiting_[key];
    list.removeAll(QPointer<ImageView>());
    if (!list.contains(view)) list << view;
    load(key, absolute, box);
}

void ImageCache::fetch(const QString& url, QObject* context, Fetched done, QSize box) {
    if (!done) return;
    const QString absolute = absoluteUrl(url);
    box = boxOrDefault(box);
    const QPixmap hit = absolute.isEmpty() ? QPixmap() : cachedImage(absolute, box);
    if (absolute.isEmpty() || !hit.isNull()) {
        QPointer<QObject> guard(context);
        QMetaObject::invokeMethod(
            this,
            [guard, done, hit, hasContext = context != nullptr] {
                if (!hasContext || guard) done(hit);
            },
            Qt::QueuedConnection);
        return;
    }
    const QString key = keyFor(absolute, box);
    fetchers_[key].append(Waiter{context, std::move(done)});
    load(key, absolute, box);
}

void ImageCache::load(const QString& key, const QString& url, QSize box) {
    if (jobs_.contains(key)) return;
    jobs_.insert(key, Job{url, box});
    // The picture as it came serves any box; a copy decoded smaller only its own.
    QStringList copies;
    for (const QString& path : {filePathFor(url), filePathFor(url, box)})
        if (freshOnDisk(path)) copies << path;
    if (copies.isEmpty()) {
        download(key);
        return;
    }
    // A copy on disk is read and decoded on the worker, as a download is, and shown on a
    // later turn; one that does not decode is downloaded again.
    ++decoding_;
    const quint64 generation = generation_;
    auto read = [this, key, generation](const QImage& image, bool dropped) {
        if (generation != generation_) return;
        --decoding_;
        if (dropped)
            finished(key, QImage(), QByteArray(), false,
                     QStringLiteral("the application has ended"));
        else if (image.isNull())
            download(key);
        else
            finished(key, image, QByteArray(), false, QString());
    };
    decoder().start(
        [copies, box, read]() -> Worker::Result {
            QImage image;
            for (const QString& path : copies)
                if (!(image = readDiskCopy(path, box)).isNull() || Worker::stopRequested()) break;
            // The application is ending: nothing more is done for a picture nobody will see.
            if (Worker::stopRequested()) return [read] { read(QImage(), true); };
            image = asPixmapKeepsIt(std::move(image));
            return [read, image] { read(image, false); };
        },
        [read] { read(QImage(), true); });
}

void ImageCache::download(const QString& key) {
    queue_.append(key);
    startQueued();
}

bool ImageCache::isWanted(const QString& key) const {
    const QString url = jobs_.value(key).url;
    for (const auto& view : waiting_.value(key))
        if (view && view->property(kUrlProperty).toString() == url) return true;
    for (const Waiter& w : fetchers_.value(key))
        if (w.context) return true;
    return false;
}

void ImageCache::startQueued() {
    while (running_ < kMaxDownloads && !queue_.isEmpty()) {
        const QString key = queue_.takeFirst();
        // A picture whose screen has gone (its views and callers destroyed, or shown another
        // picture meanwhile) is not fetched when its turn comes: a slow server would otherwise
        // keep the app busy for pictures nobody will see.
        if (isWanted(key))
            start(key);
        else
            finished(key, QImage(), QByteArray(), false, QStringLiteral("nobody waits for it"));
    }
}

void ImageCache::start(const QString& key) {
    const Job job = jobs_.value(key);
    ++running_;
    ++downloads_;
    const quint64 generation = generation_;
    auto failed = [this, key, generation](const QString& why) {
        if (generation != generation_) return;
        --running_;
        startQueued();
        finished(key, QImage(), QByteArray(), false, why);
    };
    QNetworkAccessManager* network = RequestManager::pictureNetwork();
    if (!network) {  // the application has ended
        QMetaObject::invokeMethod(
            this, [failed] { failed(QStringLiteral("the application has ended")); },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request{QUrl(job.url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxBytes || total > kMaxBytes) reply->abort();
    });
    RequestManager::limitTime(reply, kTimeoutMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply, key, job, generation, failed] {
        reply->deleteLater();
        if (generation != generation_) return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        const QByteArray bytes = ok ? reply->readAll() : QByteArray();
        if (!ok || bytes.size() > kMaxBytes) {
            const QString why = RequestManager::timedOut(reply) ? QStringLiteral("timed out")
                                                                : QStringLiteral("no picture came");
            // Aborted at the application's end: the failure comes on a later turn, as any
            // picture's does, not while the application ends.
            if (Application::shared().hasEnded())
                QMetaObject::invokeMethod(
                    this, [failed, why] { failed(why); }, Qt::QueuedConnection);
            else
                failed(why);
            return;
        }
        // Decoded on a worker thread: a large picture never stalls the screen. The download
        // keeps its turn until then, so the bytes waiting to be decoded are those of at most
        // kMaxDownloads pictures. A decode dropped at the application's end gives its turn
        // back as a failure.
        ++decoding_;
        auto decoded = [this, key, generation](const QImage& image, const QByteArray& stored,
                                               bool scaled, const QString& why) {
            if (generation != generation_) return;
            --decoding_;
            --running_;
            startQueued();
            finished(key, image, stored, scaled, why);
        };
        decoder().start(
            [job, bytes, decoded]() -> Worker::Result {
                QString why;
                bool scaled = false;
                QImage image = decode(bytes, job.box, &why, &scaled);
                // The application is ending: the picture is neither converted nor encoded
                // for the disk (a PNG of 2048 px takes a while), as nobody will see it.
                if (Worker::stopRequested())
                    return [decoded] {
                        decoded(QImage(), QByteArray(), false,
                                QStringLiteral("the application has ended"));
                    };
                image = asPixmapKeepsIt(std::move(image));
                const QByteArray stored =
                    image.isNull() ? QByteArray() : storedBytes(bytes, image, scaled);
                return
                    [decoded, image, stored, scaled, why] { decoded(image, stored, scaled, why); };
            },
            [decoded] {
                decoded(QImage(), QByteArray(), false, QStringLiteral("the application has ended"));
            });
    });
}

void ImageCache::finished(const QString& key, const QImage& image, const QByteArray& stored,
                          bool scaled, const QString& failure) {
    const Job job = jobs_.take(key);
    const QList<QPointer<ImageView>> views = waiting_.take(key);
    const QList<Waiter> fetchers = fetchers_.take(key);
    if (image.isNull()) {
        // The address is masked as one value: a key in its query is masked to its end, also
        // where a template gave it a space or a quote.
        Log::line(QStringLiteral("image download failed: %1 (%2)")
                      .arg(Log::shownUrl(job.url, false), failure));
        for (const Waiter& w : fetchers)
            if (w.context) w.done(QPixmap());
        return;
    }
    // In the form a pixmap keeps (made on the worker): nothing is converted here.
    const QPixmap pixmap = QPixmap::fromImage(image, Qt::NoOpaqueDetection);
    if (!stored.isEmpty())
        store(scaled ? filePathFor(job.url, job.box) : filePathFor(job.url), stored);
    memory_.insert(key, new QPixmap(pixmap), costOf(pixmap));
    for (const auto& view : views)
        if (view && view->property(kUrlProperty).toString() == job.url) view->setImage(pixmap);
    for (const Waiter& w : fetchers)
        if (w.context) w.done(pixmap);
    emit imageLoaded(job.url);
}

void ImageCache::store(const QString& path, const QByteArray& bytes) {
    const qint64 before = QFileInfo(path).size();
    if (!DataDirectory::writeFile(path, bytes)) return;
    // The age of a file is measured on the app's clock.
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(Clock::shared().now(), QFileDevice::FileModificationTime);
    if (diskBytes_ >= 0) diskBytes_ += bytes.size() - before;
    trimDisk();
}

qint64 ImageCache::diskBytes() {
    if (diskBytes_ < 0) {
        diskBytes_ = 0;
        const QDir dir(DataDirectory::filePath(QString::fromLatin1(kFolder)));
        for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) diskBytes_ += info.size();
    }
    return diskBytes_;
}

void ImageCache::trimDisk() {
    if (diskBytes() <= maxDiskBytes_) return;
    // Oldest first, down to nine tenths of the bound so that trimming is not done per file.
    const QDir dir(DataDirectory::filePath(QString::fromLatin1(kFolder)));
    QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    const qint64 target = maxDiskBytes_ / 10 * 9;
    for (const QFileInfo& info : files) {
        if (diskBytes_ <= target) break;
        if (QFile::remove(info.absoluteFilePath())) diskBytes_ -= info.size();
    }
}

}  // namespace platform::ui
