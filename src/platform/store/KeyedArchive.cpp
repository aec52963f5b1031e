/*
 * Writes and reads a binary keyed format: a 13-byte header (magic, version, body length, CRC-32 of
 * the body), then one object. An object holds its class name, an entry count and the entries. Each
 * entry is a key, a kind byte and a payload laid out by kind, and a nested record is written
 * inline as another object. Integers are little-endian, and 16-bit lengths cap keys and class
 * names at 65535 bytes. decode() checks header, length and checksum before parsing through a
 * bounds-checked KeyedReader.
 */
#include "platform/store/KeyedArchive.h"

#include <QJsonDocument>
#include <QStringDecoder>
#include <QtEndian>
#include <array>
#include <cstring>

namespace platform {

namespace {

constexpr char kMagic[4] = {'C', 'K', 'A', 'R'};
constexpr quint8 kVersion = 1;
// Magic 4, version 1, body length 4 and checksum 4 bytes, so the body starts at byte 13.
constexpr int kHeaderSize = 4 + 1 + 4 + 4;
constexpr quint32 kMaxBody = 64u * 1024u * 1024u;
constexpr int kMaxShort = 0xFFFF;

template <class T>
void put(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

void putShortText(QByteArray& out, const QByteArray& utf8) {
    // The length field is 16 bits, so callers cut the text to kMaxShort bytes first.
    put<quint16>(out, quint16(utf8.size()));
    out.append(utf8);
}

void putLongBytes(QByteArray& out, const QByteArray& bytes) {
    put<quint32>(out, quint32(bytes.size()));
    out.append(bytes);
}

// CRC-32 (IEEE 802.3, as in zip and PNG) of the body.
constexpr auto kCrcTable = [] {
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}();

// Table-driven CRC-32 with the all-ones start value and final inversion. A body whose checksum
// differs from the header's is rejected.
quint32 checksum(QByteArrayView body) {
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : body) c = kCrcTable[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace

// Bounds-checked reading of a body; every read fails once the bytes run out.
class KeyedReader {
  public:
    explicit KeyedReader(QByteArrayView bytes) : bytes_(bytes) {}

    template <class T>
    bool read(T* out) {
        if (left() < qsizetype(sizeof(T))) return false;
        *out = qFromLittleEndian<T>(bytes_.data() + pos_);
        pos_ += sizeof(T);
        return true;
    }
    bool take(qsizetype n, QByteArrayView* out) {
        if (n < 0 || left() < n) return false;
        *out = bytes_.sliced(pos_, n);
        pos_ += n;
        return true;
    }
    qsizetype left() const { return bytes_.size() - pos_; }

    // Strict UTF-8; an empty run is the empty text, not the absent one.
    bool utf8(QByteArrayView bytes, QString* out) {
        if (bytes.isEmpty()) {
            *out = QString(QLatin1String(""));
            return true;
        }
        *out = decoder_(bytes);
        return !decoder_.hasError();
    }

  private:
    QStringDecoder decoder_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom};
    QByteArrayView bytes_;
    qsizetype pos_ = 0;
};

namespace {

bool readShortText(KeyedReader& r, QString* out) {
    quint16 n;
    QByteArrayView bytes;
    // A u16 length, then that many bytes, then the UTF-8 check; the first step that fails ends the
    // read.
    return r.read(&n) && r.take(n, &bytes) && r.utf8(bytes, out);
}

bool readLongBytes(KeyedReader& r, QByteArrayView* out) {
    quint32 n;
    return r.read(&n) && r.take(qsizetype(n), out);
}

}  // namespace

// ---- writing

KeyedArchiver::KeyedArchiver(const QString& className) : className_(className) {}

void KeyedArchiver::beginEntry(const QString& key, KeyedKind kind) {
    const QByteArray k = key.toUtf8();
    // Only checked in debug builds; in release, a longer key is cut to kMaxShort bytes.
    Q_ASSERT(k.size() <= kMaxShort && count_ < kMaxShort);
    putShortText(entries_, k.left(kMaxShort));
    entries_.append(char(kind));
    ++count_;
}

void KeyedArchiver::encodeText(const QString& key, const QString& value) {
    // A null text is stored as an Absent entry, so text() on it returns a null QString again.
    if (value.isNull()) return encodeAbsent(key);
    beginEntry(key, KeyedKind::Text);
    putLongBytes(entries_, value.toUtf8());
}

void KeyedArchiver::encodeArray(const QString& key, const QJsonArray& value) {
    beginEntry(key, KeyedKind::Array);
    // Stored as compact JSON with a 32-bit length, and decoding requires an array there.
    putLongBytes(entries_, QJsonDocument(value).toJson(QJsonDocument::Compact));
}

void KeyedArchiver::encodeRecord(const QString& key, const KeyedArchiver& nested) {
    beginEntry(key, KeyedKind::Record);
    // The nested object has no length or checksum of its own; the reader finds its end by reading
    // its count of entries.
    entries_.append(nested.objectBytes());
}

void KeyedArchiver::encodeAbsent(const QString& key) { beginEntry(key, KeyedKind::Absent); }

void KeyedArchiver::encodeInt64(const QString& key, qint64 value) {
    beginEntry(key, KeyedKind::Int64);
    put<qint64>(entries_, value);
}

void KeyedArchiver::encodeFloat32(const QString& key, float value) {
    beginEntry(key, KeyedKind::Float32);
    quint32 bits;
    static_assert(sizeof(bits) == sizeof(value));
    // The raw bit pattern is stored, so NaN payloads and negative zero come back unchanged.
    std::memcpy(&bits, &value, sizeof(bits));
    put<quint32>(entries_, bits);
}

QByteArray KeyedArchiver::objectBytes() const {
    QByteArray out;
    putShortText(out, className_.toUtf8().left(kMaxShort));
    put<quint16>(out, quint16(count_));
    out.append(entries_);
    return out;
}

QByteArray KeyedArchiver::archivedData() const {
    const QByteArray body = objectBytes();
    QByteArray out;
    out.reserve(kHeaderSize + body.size());
    out.append(kMagic, sizeof(kMagic));
    out.append(char(kVersion));
    // For example, class "A" with no entries gives a 5-byte body (length 2, "A" 1, count 2), so
    // the archive is 18 bytes.
    put<quint32>(out, quint32(body.size()));
    put<quint32>(out, checksum(body));
    out.append(body);
    return out;
}

// ---- reading

QStringList KeyedObject::keys() const {
    QStringList list;
    list.reserve(values_.size());
    for (const Value& v : values_) list.append(v.key);
    return list;
}

std::optional<KeyedKind> KeyedObject::kind(const QString& key) const {
    const auto it = index_.constFind(key);
    if (it == index_.constEnd()) return std::nullopt;
    // An Absent entry is reported as KeyedKind::Absent, while a missing key gives nullopt.
    return values_[*it].kind;
}

const KeyedObject::Value* KeyedObject::value(const QString& key, KeyedKind kind) const {
    const auto it = index_.constFind(key);
    if (it == index_.constEnd()) return nullptr;
    const Value& v = values_[*it];
    // An entry of another kind counts as missing, so the typed getters return their empty or zero
    // value: int64() on a Text entry gives 0.
    return v.kind == kind ? &v : nullptr;
}

QString KeyedObject::text(const QString& key) const {
    const Value* v = value(key, KeyedKind::Text);
    return v ? v->text : QString();
}

QJsonArray KeyedObject::array(const QString& key) const {
    const Value* v = value(key, KeyedKind::Array);
    return v ? v->array : QJsonArray();
}

const KeyedObject* KeyedObject::record(const QString& key) const {
    const Value* v = value(key, KeyedKind::Record);
    return v ? v->record.get() : nullptr;
}

qint64 KeyedObject::int64(const QString& key) const {
    const Value* v = value(key, KeyedKind::Int64);
    return v ? v->int64 : 0;
}

float KeyedObject::float32(const QString& key) const {
    const Value* v = value(key, KeyedKind::Float32);
    return v ? v->float32 : 0.0f;
}

bool KeyedUnarchiver::readObject(KeyedReader& r, const QSet<QString>& allowed, int depth,
                                 KeyedObject* out) {
    // The root is depth 1 and each nested record adds one, so nesting is bounded by kMaxDepth.
    if (depth > kMaxDepth) return false;
    quint16 count;
    // The class name must be in the allowed set, for the root and for every nested record alike.
    if (!readShortText(r, &out->className_) || !allowed.contains(out->className_) ||
        !r.read(&count))
        return false;
    out->values_.reserve(count);
    out->index_.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString key;
        quint8 kind;
        // A key seen before in the same object rejects the whole archive.
        if (!readShortText(r, &key) || out->index_.contains(key) || !r.read(&kind)) return false;
        KeyedObject::Value v;
        v.kind = KeyedKind(kind);
        switch (v.kind) {
            case KeyedKind::Text: {
                QByteArrayView bytes;
                if (!readLongBytes(r, &bytes) || !r.utf8(bytes, &v.text)) return false;
                break;
            }
            case KeyedKind::Array: {
                QByteArrayView bytes;
                if (!readLongBytes(r, &bytes)) return false;
                QJsonParseError error;
                const QJsonDocument doc = QJsonDocument::fromJson(bytes.toByteArray(), &error);
                if (error.error != QJsonParseError::NoError || !doc.isArray()) return false;
                v.array = doc.array();
                break;
            }
            case KeyedKind::Record:
                v.record = std::make_shared<KeyedObject>();
                if (!readObject(r, allowed, depth + 1, v.record.get())) return false;
                break;
            case KeyedKind::Absent:
                break;
            case KeyedKind::Int64:
                if (!r.read(&v.int64)) return false;
                break;
            case KeyedKind::Float32: {
                quint32 bits;
                if (!r.read(&bits)) return false;
                std::memcpy(&v.float32, &bits, sizeof(bits));
                break;
            }
            default:
                return false;  // unknown kind
        }
        out->index_.insert(key, out->values_.size());
        v.key = std::move(key);
        out->values_.append(std::move(v));
    }
    return true;
}

std::optional<KeyedObject> KeyedUnarchiver::decode(const QByteArray& data,
                                                   const QSet<QString>& allowedClasses) {
    if (data.size() < kHeaderSize || std::memcmp(data.constData(), kMagic, 4) != 0)
        return std::nullopt;
    KeyedReader header(QByteArrayView(data).first(kHeaderSize).sliced(4));
    quint8 version;
    quint32 length;
    quint32 sum;
    if (!header.read(&version) || !header.read(&length) || !header.read(&sum)) return std::nullopt;
    // The stored length must equal the bytes after the header exactly, so a truncated or padded
    // file is refused.
    if (version != kVersion || length > kMaxBody || qsizetype(length) != data.size() - kHeaderSize)
        return std::nullopt;
    const QByteArrayView body = QByteArrayView(data).sliced(kHeaderSize);
    if (checksum(body) != sum) return std::nullopt;
    KeyedReader r(body);
    KeyedObject root;
    // Bytes left after the root object also reject the archive; any failure yields nullopt, never
    // a partial object.
    if (!readObject(r, allowedClasses, 1, &root) || r.left() != 0) return std::nullopt;
    return root;
}

}  // namespace platform
