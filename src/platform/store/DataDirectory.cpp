#include "platform/store/DataDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/log/Log.h"

namespace platform {

namespace {
QString& current() {
    static QString dir;
    return dir;
}
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerDir =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
}  // namespace

void DataDirectory::set(const QString& path) {
    current() = QDir(path).absolutePath();
    makeDir(current());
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
    if (!QDir().mkpath(dirPath)) return false;
    return QFile::setPermissions(dirPath, kOwnerDir);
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
