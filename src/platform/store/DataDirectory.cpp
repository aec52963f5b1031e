#include "platform/store/DataDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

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
    const QString dir = QFileInfo(filePath).absolutePath();
    if (!QFileInfo::exists(dir) && !makeDir(dir)) return false;
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.setPermissions(kOwnerFile);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) return false;
    return QFile::setPermissions(filePath, kOwnerFile);
}

}  // namespace platform
