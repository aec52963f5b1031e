#pragma once
// The image download cache for remote pictures in image views: keyed by URL, held in
// memory and in files under the data directory ("ImageCache/<sha-256 of the URL>"), and
// downloaded once through the shared network access manager when neither has it.
//
// Only http and https URLs are fetched; a URL starting with "/" is taken relative to the
// API base. Downloads larger than kMaxBytes or that do not decode as an image are dropped
// (the view keeps its placeholder). A view given another URL meanwhile is left alone when
// an older download finishes.
//
// The disk cache is bounded and expiring: a file older than maxAge (on the app's clock)
// reads as absent and is fetched again, and after each write the oldest files go until the
// folder holds at most maxBytes.

#include <QCache>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

namespace platform::ui {

class ImageView;

class ImageCache : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
    static constexpr const char* kFolder = "ImageCache";
    static constexpr qint64 kDefaultDiskBytes = 64 * 1024 * 1024;
    static constexpr qint64 kDefaultMaxAgeMs = 7LL * 24 * 3600 * 1000;
    using Fetched = std::function<void(const QPixmap& image)>;

    static ImageCache& shared();

    // Shows the picture of `url` in `view` (at once when cached, else when downloaded);
    // meanwhile the view shows `placeholder` (which may be null: no picture).
    void setImage(ImageView* view, const QString& url, const QPixmap& placeholder = QPixmap());

    // The picture of `url` for a caller without a view (map tiles): `done` runs once, on a
    // later turn of the event loop, with the picture, or with a null one when the URL is not
    // a web URL or the download fails. Nothing runs once `context` is destroyed.
    void fetch(const QString& url, QObject* context, Fetched done);

    // The picture of `url` from memory or the disk cache; null when neither has it.
    QPixmap cachedImage(const QString& url);
    // Drops the picture of `url` from memory and disk, so that the next setImage downloads
    // it again (a picture replaced on the server under the same address).
    void forget(const QString& url);
    static QString absoluteUrl(const QString& url);
    // The cache file of a URL: a name made of the URL's hash, never of the URL itself.
    static QString filePathFor(const QString& url);

    int downloadsStarted() const { return downloads_; }
    int downloadsInFlight() const { return int(inFlight_.size()); }
    void setDiskLimits(qint64 maxBytes, qint64 maxAgeMs);
    qint64 diskBytes();  // what the cache's files take now
    void resetForTests();

  signals:
    void imageLoaded(const QString& url);

  private:
    ImageCache();
    void download(const QString& url);
    void finished(const QString& url, const QByteArray& bytes, bool ok);
    void store(const QString& url, const QByteArray& bytes);
    void trimDisk();

    struct Waiter {
        QPointer<QObject> context;
        Fetched done;
    };
    QCache<QString, QPixmap> memory_;
    QHash<QString, QList<QPointer<ImageView>>> waiting_;
    QHash<QString, QList<Waiter>> fetchers_;
    QSet<QString> inFlight_;
    int downloads_ = 0;
    qint64 maxDiskBytes_ = kDefaultDiskBytes;
    qint64 maxAgeMs_ = kDefaultMaxAgeMs;
    qint64 diskBytes_ = -1;  // -1 until the folder has been measured
};

}  // namespace platform::ui
