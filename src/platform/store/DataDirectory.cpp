#include "platform/store/DataDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>

#include "platform/log/Log.h"

namespace platform {

namespace {
QString& current() {
    static QString dir;
    return dir;
}
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}  // namespace

void DataDirectory::set(const QString& path) {
    current() = QDir(path).absolutePath();
    const QString dir = current();
    struct stat info {};
    if (::stat(QFile::encodeName(dir).constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
        // A folder that was there before keeps its permissions: it may be shared with
        // others (a temporary folder's sticky bit). The app's own files in it are
        // owner-only all the same.
        const bool othersRead = info.st_mode & (S_IRGRP | S_IROTH);
        const bool othersWrite = info.st_mode & (S_IWGRP | S_IWOTH);
        if (othersRead || othersWrite)
            Log::line(QStringLiteral("store: others may %1 the data folder %2 (mode %3); the "
                                     "app's own files in it are owner-only")
                          .arg(othersWrite ? othersRead ? QStringLiteral("read and write")
                                                        : QStringLiteral("write")
                                           : QStringLiteral("read"),
                               dir, QString::number(info.st_mode & 07777, 8)));
        return;
    }
    if (!makeDir(dir)) Log::line(QStringLiteral("store: cannot make the data folder %1").arg(dir));
}

QString DataDirectory::path() {
    if (current().isEmpty()) {
        QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (base.isEmpty()) base = QDir::homePath() + "/.courier";
        set(base);
    }
    return current();
}

QString DataDirectory::filePath(const QString& name) { return path() + "/" + name; }

QString DataDirectory::documents() {
    const QString docs = filePath("Documents");
    makeDir(docs);
    return docs;
}

bool DataDirectory::makeDir(const QString& dirPath) {
    const QString path = QDir::cleanPath(QDir(dirPath).absolutePath());
    if (QFileInfo(path).isDir()) return true;
    // The folders missing on the way, from the outermost.
    QStringList missing;
    for (QString at = path; !QFileInfo::exists(at);) {
        missing.prepend(at);
        const QString up = QFileInfo(at).path();
        if (up == at) break;
        at = up;
    }
    for (const QString& dir : missing) {
        const QByteArray native = QFile::encodeName(dir);
        if (::mkdir(native.constData(), 0700) == 0) {
            // Exactly owner-only, whatever the umask took away.
            if (::chmod(native.constData(), 0700) != 0) return false;
            continue;
        }
        // A folder there already is fine: another thread may have made it meanwhile.
        if (errno != EEXIST || !QFileInfo(dir).isDir()) return false;
    }
    return QFileInfo(path).isDir();
}

bool DataDirectory::writeFile(const QString& filePath, const QByteArray& bytes) {
    QString error;
    if (writeFile(filePath, bytes, &error)) return true;
    Log::line(QStringLiteral("store: ") + error);
    return false;
}

bool DataDirectory::writeFile(const QString& filePath, const QByteArray& bytes, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QString dir = QFileInfo(filePath).absolutePath();
    if (!QFileInfo::exists(dir) && !makeDir(dir))
        return fail(QStringLiteral("cannot make the folder of %1").arg(filePath));
    // Unbuffered: a write the file system refuses (a full disk) fails here, where it is
    // seen, and never later in a flush whose failure would commit a short file over the
    // good one.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(QStringLiteral("cannot write %1: %2").arg(filePath, file.errorString()));
    file.setPermissions(kOwnerFile);
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) break;
        written += n;
    }
    if (written != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(
            QStringLiteral("writing %1 failed, the old file is kept: %2").arg(filePath, why));
    }
    if (!file.commit())
        return fail(QStringLiteral("writing %1 failed, the old file is kept: %2")
                        .arg(filePath, file.errorString()));
    if (!QFile::setPermissions(filePath, kOwnerFile))
        return fail(QStringLiteral("cannot make %1 owner-only").arg(filePath));
    return true;
}

}  // namespace platform
