#pragma once
// The image download cache for remote pictures in image views: keyed by URL, held in
// memory and in files under the data directory ("ImageCache/<sha-256 of the URL>"), and
// downloaded once through the shared network access manager when neither has it. Only the
// memory copy is shown at once: a disk copy is read and decoded on the worker thread, as a
// download is, and shown on a later turn, so the screen's thread never reads or decodes one.
//
// Only http and https URLs are fetched; a URL starting with "/" is taken relative to the
// API base. Downloads larger than kMaxBytes or that do not decode as an image are dropped
// (the view keeps its placeholder). A view given another URL meanwhile is left alone when
// an older download finishes.
//
// What a server sends never sets the memory a picture takes: a picture is decoded at most
// at the size of its box (kMaxPictureSide square for views; the tile size for map tiles),
// scaled while it is decoded, on a worker thread. A JPEG is scaled by libjpeg (to M/8 of its
// size, each side rounded up) to at least the box and then down to it, unless that picture on
// the way would be larger than kMaxWholeDecodePixels: it then comes at the largest of
// libjpeg's scales that fits the box, a little smaller than the box. One that declares more
// than kMaxSourcePixels is refused unread, and so is one larger than kMaxWholeDecodePixels
// that this Qt could only decode whole (progressive JPEG, most PNG kinds other than 8-bit
// RGB(A)). The decoding thread ends with the application: decodes not begun are dropped
// (their pictures fail) and the running one waited for.
//
// The disk keeps the picture as it came when it was decoded at its own size (it then serves
// any box); else the picture as decoded (JPEG, or PNG when it has transparency), in a file
// of its box that serves only that box.
//
// Downloads go through the pictures' own access manager (RequestManager::pictureNetwork),
// so they never hold a connection the API's requests wait for; at most kMaxDownloads run at
// once, each holding its turn until its picture is decoded (the rest wait, oldest first), and
// one not answered within kTimeoutMs of the app's clock fails. A waiting one that nobody wants
// any more when its turn comes (its views gone or showing another picture, its callers gone)
// is dropped unfetched.
//
// The disk cache is bounded and expiring: a file older than maxAge (on the app's clock)
// reads as absent and is fetched again, and after each write the oldest files go until the
// folder holds at most maxBytes.

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSize>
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
    // The box a picture for a view is decoded into (its aspect ratio kept).
    static constexpr int kMaxPictureSide = 2048;
    // Pictures declaring more pixels than this are not decoded at all.
    static constexpr qint64 kMaxSourcePixels = 64LL * 1024 * 1024;
    // A format that cannot scale while decoding is decoded whole only up to this size.
    static constexpr qint64 kMaxWholeDecodePixels = 4LL * 1024 * 1024;
    static constexpr int kMaxDownloads = 4;
    static constexpr qint64 kTimeoutMs = 20000;
    using Fetched = std::function<void(const QPixmap& image)>;

    static ImageCache& shared();

    // Shows the picture of `url` in `view`: at once when it is in memory, else on a later turn
    // from the disk copy or the download; meanwhile the view shows `placeholder` (which may
    // be null: no picture).
    void setImage(ImageView* view, const QString& url, const QPixmap& placeholder = QPixmap());

    // The picture of `url` for a caller without a view (map tiles): `done` runs once, on a
    // later turn of the event loop, with the picture, or with a null one when the URL is not
    // a web URL or the download fails. Nothing runs once `context` is destroyed. The picture
    // fits `box` (an invalid box: the box of a view's picture).
    void fetch(const QString& url, QObject* context, Fetched done, QSize box = QSize());

    // The picture of `url` from memory; null when it is not there (setImage and fetch read
    // the disk copy, on the worker).
    QPixmap cachedImage(const QString& url, QSize box = QSize());
    // Decodes `bytes` into a picture that fits `box`, scaling while decoding; null (and the
    // reason in `why`) for bytes that are no picture or declare too large a one. `scaled`
    // tells whether the picture is smaller than the bytes hold.
    static QImage decode(const QByteArray& bytes, QSize box, QString* why = nullptr,
                         bool* scaled = nullptr);
    // Drops the picture of `url` from memory and disk, so that the next setImage downloads
    // it again (a picture replaced on the server under the same address).
    void forget(const QString& url);
    static QString absoluteUrl(const QString& url);
    // The cache file of a URL: a name made of the URL's hash, never of the URL itself; with a
    // box, the file of the copy decoded into that box.
    static QString filePathFor(const QString& url, QSize box = QSize());

    // Downloads started on the network.
    int downloadsStarted() const { return downloads_; }
    // Pictures asked for and not yet finished (read from disk, waiting their turn to
    // download, downloading or decoding).
    int downloadsInFlight() const { return int(jobs_.size()); }
    // Downloads running or being decoded.
    int downloadsRunning() const { return running_; }
    // Pictures (downloads and disk copies) handed to the decoding thread and not yet back.
    int decodesInFlight() const { return decoding_; }
    // Forgets every picture: the memory copies and the files of the cache's folder go, and
    // the pictures asked for and not yet shown are dropped (their views keep what they show,
    // their callers hear nothing). The sign-out does this: the pictures are a courier's (his
    // head photo, his customers' photos, the map around his tasks).
    void clear();
    void setDiskLimits(qint64 maxBytes, qint64 maxAgeMs);
    qint64 diskBytes();  // what the cache's files take now
    void resetForTests();

  signals:
    void imageLoaded(const QString& url);

  private:
    // Forgets every picture in memory and every download and decode in flight or waiting.
    void dropAll();
    struct Job {
        QString url;
        QSize box;
    };
    ImageCache();
    void load(const QString& key, const QString& url, QSize box);
    void download(const QString& key);
    bool freshOnDisk(const QString& path);
    void startQueued();
    // Whether a view still shows, or a caller still waits for, the picture of `key`.
    bool isWanted(const QString& key) const;
    void start(const QString& key);
    void finished(const QString& key, const QImage& image, const QByteArray& stored, bool scaled,
                  const QString& failure);
    void store(const QString& path, const QByteArray& bytes);
    static QImage readDiskCopy(const QString& path, QSize box);
    void trimDisk();

    struct Waiter {
        QPointer<QObject> context;
        Fetched done;
    };
    // Keys of the memory cache and of the downloads: the URL and the box.
    QCache<QString, QPixmap> memory_;
    QHash<QString, QList<QPointer<ImageView>>> waiting_;
    QHash<QString, QList<Waiter>> fetchers_;
    QHash<QString, Job> jobs_;  // asked for and not finished
    QList<QString> queue_;      // waiting for a free download, oldest first
    int running_ = 0;
    int decoding_ = 0;
    quint64 generation_ = 0;  // moved on by clear and resetForTests: older downloads are dropped
    int downloads_ = 0;
    qint64 maxDiskBytes_ = kDefaultDiskBytes;
    qint64 maxAgeMs_ = kDefaultMaxAgeMs;
    qint64 diskBytes_ = -1;  // -1 until the folder has been measured
};

}  // namespace platform::ui
