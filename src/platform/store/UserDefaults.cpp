#include "platform/store/UserDefaults.h"

#include <QDataStream>
#include <QFile>

#include "platform/log/Log.h"
#include "platform/store/DataDirectory.h"

namespace platform {

namespace {
constexpr quint32 kMagic = 0x43554431;  // "CUD1"
}

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults() { reload(); }

QString UserDefaults::filePath() const { return DataDirectory::filePath("defaults.dat"); }

void UserDefaults::reload() {
    values_.clear();
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) return;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    in >> magic;
    if (magic != kMagic) {
        Log::line("defaults: unreadable file ignored");
        return;
    }
    QVariantMap map;
    in >> map;
    if (in.status() != QDataStream::Ok) {
        Log::line("defaults: damaged file ignored");
        return;
    }
    values_ = map;
}

void UserDefaults::resetForTests() {
    values_.clear();
    reload();
}

QVariant UserDefaults::objectForKey(const QString& key) const { return values_.value(key); }

QString UserDefaults::stringForKey(const QString& key) const {
    const QVariant v = values_.value(key);
    if (v.typeId() == QMetaType::QString) return v.toString();
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
        v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Bool)
        return v.toString();
    return QString();
}

QByteArray UserDefaults::dataForKey(const QString& key) const {
    const QVariant v = values_.value(key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

QVariantList UserDefaults::arrayForKey(const QString& key) const {
    const QVariant v = values_.value(key);
    return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

void UserDefaults::setObject(const QString& key, const QVariant& value) {
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    values_.insert(key, value);
    write();
}

void UserDefaults::removeObjectForKey(const QString& key) {
    if (values_.remove(key) > 0) write();
}

bool UserDefaults::synchronize() { return lastWriteOk_ && write(); }

bool UserDefaults::write() {
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << kMagic << values_;
    }
    lastWriteOk_ = DataDirectory::writeFile(filePath(), bytes);
    if (!lastWriteOk_) Log::line("defaults: write failed");
    return lastWriteOk_;
}

}  // namespace platform
