#include "platform/store/PhotoFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include "platform/clock/Clock.h"
#include "platform/store/DataDirectory.h"

namespace platform {

QString PhotoFiles::folder() {
    const QString path = QDir(DataDirectory::documents()).filePath(QStringLiteral("ImageFile"));
    DataDirectory::makeDir(path);
    return path;
}

QByteArray PhotoFiles::encode(const QImage& image) {
    if (image.isNull()) return QByteArray();
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (image.save(&buffer, "PNG")) return bytes;
    }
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
    for (int n = 1; QFile::exists(dir.filePath(name)); ++n)
        name = QStringLiteral("%1-%2.png").arg(stamp).arg(n);
    return name;
}

}  // namespace platform
