#pragma once
// Persistent key-value settings of the courier (the platform's user defaults).
// Values are QVariants: text, numbers, booleans, byte arrays and lists of them.
// Every change is written through to "defaults.dat" in the data directory at once
// (atomic write, owner-only), so a crash never leaves a half-written file.

#include <QVariant>
#include <QVariantMap>

namespace platform {

class UserDefaults {
  public:
    static UserDefaults& standard();

    QVariant objectForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;  // null when absent or not text
    QByteArray dataForKey(const QString& key) const;
    QVariantList arrayForKey(const QString& key) const;
    bool contains(const QString& key) const { return values_.contains(key); }

    void setObject(const QString& key, const QVariant& value);  // an invalid value removes
    void removeObjectForKey(const QString& key);
    // Writes to storage now. Writes already happen on every change; this reports the result.
    bool synchronize();

    // Reads the file of the current data directory again (tests, after a restart).
    void reload();
    void resetForTests();
    QString filePath() const;

  private:
    UserDefaults();
    bool write();
    QVariantMap values_;
    bool lastWriteOk_ = true;
};

}  // namespace platform
