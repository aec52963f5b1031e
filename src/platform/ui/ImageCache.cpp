#include "platform/ui/ImageCache.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/settings/Settings.h"
#include "platform/store/DataDirectory.h"
#include "platform/ui/ImageView.h"

namespace platform::ui {

namespace {
constexpr const char* kUrlProperty = "imageCacheUrl";
}

ImageCache& ImageCache::shared() {
    static ImageCache* cache = new ImageCache;
    return *cache;
}

ImageCache::ImageCache() { memory_.setMaxCost(64 * 1024 * 1024); }

void ImageCache::resetForTests() {
    memory_.clear();
    waiting_.clear();
    downloads_ = 0;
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
    QFile file(filePathFor(key));
    if (file.size() <= 0 || file.size() > kMaxBytes || !file.open(QIODevice::ReadOnly))
        return QPixmap();
    QPixmap pixmap;
    if (!pixmap.loadFromData(file.readAll())) return QPixmap();
    const int cost = std::max<qint64>(1, qint64(pixmap.width()) * pixmap.height() * 4 / 1024);
    memory_.insert(key, new QPixmap(pixmap), cost);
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
    if (list.size() == 1) download(key);
}

void ImageCache::download(const QString& url) {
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
    const QList<QPointer<ImageView>> views = waiting_.take(url);
    QPixmap pixmap;
    if (!ok || bytes.size() > kMaxBytes || !pixmap.loadFromData(bytes)) {
        Log::line(QStringLiteral("image download failed: %1").arg(url));
        return;
    }
    DataDirectory::writeFile(filePathFor(url), bytes);
    const int cost = std::max<qint64>(1, qint64(pixmap.width()) * pixmap.height() * 4 / 1024);
    memory_.insert(url, new QPixmap(pixmap), cost);
    for (const auto& view : views)
        if (view && view->property(kUrlProperty).toString() == url) view->setImage(pixmap);
    emit imageLoaded(url);
}

}  // namespace platform::ui
