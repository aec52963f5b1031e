#pragma once
// Keyed archive: one record per data item, written as a named class with keyed values.
//
// Value kinds: text, array (kept as compact JSON), nested record (an object of its own
// class), absent, 64-bit integer, 32-bit float. An empty text stays distinct from an
// absent one.
//
// Layout (little endian):
//   "CKAR" | version u8 (1) | body length u32 | CRC-32 of the body u32 | body
//   object := class name (u16 length, UTF-8) | entry count u16 | entries
//   entry  := key (u16 length, UTF-8) | kind u8 | payload
//   text and array payload: u32 length + bytes; record: an object; int64: 8 bytes;
//   float32: 4 bytes (IEEE 754 bits); absent: nothing.
//
// Decoding checks everything before it hands anything out: magic, version, length,
// checksum, every length against the bytes left, UTF-8, JSON arrays, nesting depth, unique
// keys and that every object's class is one of the classes the caller allows. Anything
// else (empty, truncated, damaged, foreign data) gives std::nullopt.

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace platform {

enum class KeyedKind : quint8 {
    Text = 1,
    Array = 2,
    Record = 3,
    Absent = 4,
    Int64 = 5,
    Float32 = 6
};

class KeyedArchiver {
  public:
    explicit KeyedArchiver(const QString& className);

    void encodeText(const QString& key, const QString& value);  // a null text is absent
    void encodeArray(const QString& key, const QJsonArray& value);
    void encodeRecord(const QString& key, const KeyedArchiver& nested);
    void encodeAbsent(const QString& key);
    void encodeInt64(const QString& key, qint64 value);
    void encodeFloat32(const QString& key, float value);

    // The finished archive with this object as its root.
    QByteArray archivedData() const;

  private:
    void beginEntry(const QString& key, KeyedKind kind);
    QByteArray objectBytes() const;

    QString className_;
    QByteArray entries_;
    int count_ = 0;
};

// One decoded object: its class and its keyed values.
class KeyedObject {
  public:
    const QString& className() const { return className_; }
    bool contains(const QString& key) const { return index_.contains(key); }
    // The keys in the order they were written.
    QStringList keys() const;
    // The kind stored under `key`, or nullopt when the key is missing.
    std::optional<KeyedKind> kind(const QString& key) const;

    // Each accessor answers for a key of its own kind; otherwise the empty value
    // (null text, empty array, nullptr, 0).
    QString text(const QString& key) const;
    QJsonArray array(const QString& key) const;
    const KeyedObject* record(const QString& key) const;
    qint64 int64(const QString& key) const;
    float float32(const QString& key) const;

  private:
    friend class KeyedUnarchiver;
    struct Value {
        QString key;
        KeyedKind kind = KeyedKind::Absent;
        QString text;
        QJsonArray array;
        std::shared_ptr<KeyedObject> record;
        qint64 int64 = 0;
        float float32 = 0;
    };
    const Value* value(const QString& key, KeyedKind kind) const;

    QString className_;
    QList<Value> values_;
    QHash<QString, qsizetype> index_;
};

class KeyedReader;

class KeyedUnarchiver {
  public:
    static constexpr int kMaxDepth = 8;  // root is depth 1

    // The root object of `data`, or nullopt when the data is not a sound archive whose
    // objects (root and nested) all name a class from `allowedClasses`.
    static std::optional<KeyedObject> decode(const QByteArray& data,
                                             const QSet<QString>& allowedClasses);

  private:
    static bool readObject(KeyedReader& r, const QSet<QString>& allowed, int depth,
                           KeyedObject* out);
};

}  // namespace platform
