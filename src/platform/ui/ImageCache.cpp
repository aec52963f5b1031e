#include "platform/ui/ImageCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <algorithm>

#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/settings/Settings.h"
#include "platform/store/DataDirectory.h"
#include "platform/ui/ImageView.h"

namespace platform::ui {

namespace {
constexpr const char* kUrlProperty = "imageCacheUrl";

int costOf(const QPixmap& pixmap) {
    return int(std::max<qint64>(1, qint64(pixmap.width()) * pixmap.height() * 4 / 1024));
}
}  // namespace

ImageCache& ImageCache::shared() {
    static ImageCache* cache = new ImageCache;
    return *cache;
}

// Costs are in KiB: 64 MiB of decoded pictures.
ImageCache::ImageCache() { memory_.setMaxCost(64 * 1024); }

void ImageCache::resetForTests() {
    memory_.clear();
    waiting_.clear();
    fetchers_.clear();
    inFlight_.clear();
    downloads_ = 0;
    maxDiskBytes_ = kDefaultDiskBytes;
    maxAgeMs_ = kDefaultMaxAgeMs;
    diskBytes_ = -1;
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

QString ImageCache::filePathFor(const QString& url) {
    const QByteArray hash =
        QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex();
    return DataDirectory::filePath(QString::fromLatin1(kFolder) + QLatin1Char('/') +
                                   QString::fromLatin1(hash));
}

QPixmap ImageCache::cachedImage(const QString& url) {
    const QString key = absoluteUrl(url);
    if (key.isEmpty()) return QPixmap();
    if (QPixmap* hit = memory_.object(key)) return *hit;
    const QString path = filePathFor(key);
    QFile file(path);
    if (file.size() <= 0 || file.size() > kMaxBytes) return QPixmap();
    const qint64 age = Clock::shared().nowMs() - QFileInfo(path).lastModified().toMSecsSinceEpoch();
    if (age > maxAgeMs_) {
        // Expired: fetched again on the next request.
        if (diskBytes_ >= 0) diskBytes_ -= file.size();
        file.remove();
        return QPixmap();
    }
    if (!file.open(QIODevice::ReadOnly)) return QPixmap();
    QPixmap pixmap;
    if (!pixmap.loadFromData(file.readAll())) return QPixmap();
    memory_.insert(key, new QPixmap(pixmap), costOf(pixmap));
    return pixmap;
}

void ImageCache::forget(const QString& url) {
    const QString key = absoluteUrl(url);
    if (key.isEmpty()) return;
    memory_.remove(key);
    QFile::remove(filePathFor(key));
}

void ImageCache::setImage(ImageView* view, const QString& url, const QPixmap& placeholder) {
    if (!view) return;
    const QString key = absoluteUrl(url);
    view->setProperty(kUrlProperty, key);
    const QPixmap hit = key.isEmpty() ? QPixmap() : cachedImage(key);
    if (!hit.isNull()) {
        view->setImage(hit);
        return;
    }
    view->setImage(placeholder);
    if (key.isEmpty()) return;
    auto& list = waiting_[key];
    list.removeAll(QPointer<ImageView>());
    if (!list.contains(view)) list << view;
    download(key);
}

void ImageCache::fetch(const QString& url, QObject* context, Fetched done) {
    if (!done) return;
    const QString key = absoluteUrl(url);
    const QPixmap hit = key.isEmpty() ? QPixmap() : cachedImage(key);
    if (key.isEmpty() || !hit.isNull()) {
        QPointer<QObject> guard(context);
        QMetaObject::invokeMethod(
            this,
            [guard, done, hit, hasContext = context != nullptr] {
                if (!hasContext || guard) done(hit);
            },
            Qt::QueuedConnection);
        return;
    }
    fetchers_[key].append(Waiter{context, std::move(done)});
    download(key);
}

void ImageCache::download(const QString& url) {
    if (inFlight_.contains(url)) return;
    inFlight_.insert(url);
    ++downloads_;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = RequestManager::network()->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxBytes || total > kMaxBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        finished(url, ok ? reply->readAll() : QByteArray(), ok);
    });
}

void ImageCache::finished(const QString& url, const QByteArray& bytes, bool ok) {
    inFlight_.remove(url);
    const QList<QPointer<ImageView>> views = waiting_.take(url);
    const QList<Waiter> fetchers = fetchers_.take(url);
    QPixmap pixmap;
    if (!ok || bytes.size() > kMaxBytes || !pixmap.loadFromData(bytes)) {
        Log::line(QStringLiteral("image download failed: %1").arg(url));
        for (const Waiter& w : fetchers)
            if (w.context) w.done(QPixmap());
        return;
    }
    store(url, bytes);
    memory_.insert(url, new QPixmap(pixmap), costOf(pixmap));
    for (const auto& view : views)
        if (view && view->property(kUrlProperty).toString() == url) view->setImage(pixmap);
    for (const Waiter& w : fetchers)
        if (w.context) w.done(pixmap);
    emit imageLoaded(url);
}

void ImageCache::store(const QString& url, const QByteArray& bytes) {
    const QString path = filePathFor(url);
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
