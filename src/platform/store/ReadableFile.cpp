/*
 * Tells why a path cannot be read as a file, and uses the reason from the system's stat where it
 * gives one.
 */
#include "platform/store/ReadableFile.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace platform {

QString ReadableFile::problem(const QString& path) {
    const QFileInfo info(path);
    // Only a path that stat reports as missing (ENOENT) falls back to the fixed wording.
    if (!info.exists()) {
        const QString why = unreachable(path);
        return why.isEmpty() ? QStringLiteral("it does not exist") : why;
    }
    if (!info.isFile()) return QStringLiteral("it is not a file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    return QString();
}

QString ReadableFile::unreachable(const QString& path) {
    struct stat status {};
    // errno is read right after the failed stat, before any other call can change it.
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 || errno == ENOENT)
        return QString();
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace platform
