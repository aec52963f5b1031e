/*
 * Keeps the photos as files in the "ImageFile" subfolder of the documents folder. folder() creates
 * the folder when asked, encode() turns a picture into PNG or else JPEG bytes, newFileName() picks
 * a clock-based name that no file in the folder has yet, and removeAll() empties the folder.
 */
#include "platform/store/PhotoFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/store/DataDirectory.h"

namespace platform {

namespace {
QString folderPath() {
    return QDir(DataDirectory::documents()).filePath(QStringLiteral("ImageFile"));
}
}  // namespace

QString PhotoFiles::folder() {
    const QString path = folderPath();
    DataDirectory::makeDir(path);
    return path;
}

bool PhotoFiles::removeAll() {
    QDir dir(folderPath());
    // A missing folder has nothing to remove, so it counts as success.
    if (!dir.exists()) return true;
    int left = 0;
    // Hidden and System bring in files that a plain Files listing skips; subfolders are not
    // listed, so they stay.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!dir.remove(name)) ++left;
    if (left > 0) Log::line(QStringLiteral("photos: %1 could not be removed").arg(left));
    return left == 0;
}

QByteArray PhotoFiles::encode(const QImage& image) {
    if (image.isNull()) return QByteArray();
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (image.save(&buffer, "PNG")) return bytes;
    }
    // Drops whatever the failed PNG attempt left in the bytes.
    bytes.clear();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 100)) return QByteArray();
    return bytes;
}

QString PhotoFiles::newFileName(const QString& folder) {
    const QString stamp = Clock::shared().now().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QDir dir(folder);
    QString name = stamp + QStringLiteral(".png");
    // With stamp.png and stamp-1.png already there, the loop tries stamp.png, then stamp-1.png,
    // and returns stamp-2.png.
    for (int n = 1; QFile::exists(dir.filePath(name)); ++n)
        name = QStringLiteral("%1-%2.png").arg(stamp).arg(n);
    return name;
}

}  // namespace platform
