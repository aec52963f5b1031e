/*
 * Converts between JSON objects and records described by a RecordType. fill walks the object's
 * keys, finds each field by its JSON key and lets fillField convert the value by the field's kind,
 * using the helpers for integral numbers, numeric text and boolean words. A nested record is
 * filled by recursing into fill on a freshly made sub-record. write goes the other way, field by
 * field in declaration order, leaving out absent text, empty arrays and lists, and missing
 * sub-records. clampToInt64 and numberText are the single-value conversions shared by both
 * directions.
 */
#include "platform/net/Mapper.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <optional>

namespace platform {

namespace {

// 2^63, exactly representable as a double.
constexpr double kTwoTo63 = 9223372036854775808.0;

// A double with a fraction gives the fallback from toInteger, so the two defaults separate the
// cases: 12.5 yields 0 and then 1, giving false; 0.0 yields 0 and 0, giving true; 7 yields 7 at
// once.
bool integral(const QJsonValue& number, qint64* out) {
    // toInteger gives the value when it is stored as an integer or is a double with an
    // exact 64-bit integer value; the two defaults tell a real 0 from "not integral".
    const qint64 a = number.toInteger(0);
    if (a != 0 || number.toInteger(1) == 0) {
        *out = a;
        return true;
    }
    return false;
}

// A number written in a text: "12.5", " 42 ", "-3"; non-finite and unparsable give nullopt.
std::optional<double> parseReal(const QString& text) {
    bool ok = false;
    // Trimming lets " 42 " parse; a non-finite result is refused, so the field falls back to 0 or
    // false.
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

qint64 textToInteger(const QString& text) {
    bool ok = false;
    // The exact integer is tried first so "9007199254740993" keeps every digit, which a double
    // would round; "1e3" fails here and becomes 1000 through parseReal, while "abc" gives 0.
    const qint64 exact = text.trimmed().toLongLong(&ok);
    if (ok) return exact;
    const std::optional<double> d = parseReal(text);
    return d ? Mapper::clampToInt64(*d) : 0;
}

bool textToBoolean(const QString& text) {
    const QString t = text.trimmed();
    // The words win over numbers; otherwise "2" is true, "0" false and unparsable text such as
    // "maybe" false.
    if (t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<double> d = parseReal(t);
    return d && *d != 0.0;
}

// The text of a JSON scalar for a text field; nullopt for arrays, objects, null.
std::optional<QString> toText(const QJsonValue& v) {
    switch (v.type()) {
        case QJsonValue::String: {
            QString s = v.toString();
            if (s.isNull()) s = QString(QLatin1String(""));  // the empty text is never absent
            return s;
        }
        case QJsonValue::Double:
            return Mapper::numberText(v);
        case QJsonValue::Bool:
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        default:
            return std::nullopt;
    }
}

void fillField(const RecordField& f, void* record, const QJsonValue& v) {
    void* m = f.at(record);
    switch (f.kind) {
        case FieldKind::Text:
            // Only a scalar replaces the text; an array or object leaves the field as it was.
            if (auto t = toText(v)) *static_cast<QString*>(m) = *t;
            break;
        case FieldKind::Integer: {
            auto* out = static_cast<qint64*>(m);
            if (v.isDouble()) {
                // Integral doubles keep their exact value; others truncate and clamp: 3.9 gives 3,
                // 1e20 gives the qint64 maximum.
                qint64 n;
                *out = integral(v, &n) ? n : Mapper::clampToInt64(v.toDouble());
            } else if (v.isString()) {
                *out = textToInteger(v.toString());
            } else if (v.isBool()) {
                *out = v.toBool() ? 1 : 0;
            }
            break;
        }
        case FieldKind::Real: {
            auto* out = static_cast<double*>(m);
            if (v.isDouble())
                *out = v.toDouble();
            else if (v.isString())
                *out = parseReal(v.toString()).value_or(0.0);
            else if (v.isBool())
                *out = v.toBool() ? 1.0 : 0.0;
            break;
        }
        case FieldKind::Boolean: {
            auto* out = static_cast<bool*>(m);
            if (v.isDouble())
                *out = v.toDouble() != 0.0;
            else if (v.isString())
                *out = textToBoolean(v.toString());
            else if (v.isBool())
                *out = v.toBool();
            break;
        }
        case FieldKind::Array:
            if (v.isArray()) *static_cast<QJsonArray*>(m) = v.toArray();
            break;
        case FieldKind::TextList:
            if (v.isArray()) {
                QStringList list;
                const QJsonArray elements = v.toArray();
                for (const QJsonValue& e : elements) {
                    // Strings and numbers always yield text, so the dereference holds; booleans,
                    // nulls, arrays and objects are skipped.
                    if (e.isString() || e.isDouble()) list.append(*toText(e));
                }
                *static_cast<QStringList*>(m) = list;
            }
            break;
        case FieldKind::Record:
            // makeSub replaces any earlier sub-record, so keys from a previous fill do not carry
            // over into the nested record.
            if (v.isObject()) Mapper::fill(f.subType(), f.makeSub(m), v);
            break;
    }
}

}  // namespace

const RecordField* RecordType::field(const QString& name) const {
    const auto it = byName_.constFind(name);
    return it == byName_.constEnd() ? nullptr : &fields_[*it];
}

const RecordField* RecordType::fieldForKey(const QString& key) const {
    const auto it = byKey_.constFind(key);
    return it == byKey_.constEnd() ? nullptr : &fields_[*it];
}

qint64 Mapper::clampToInt64(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is one past the qint64 maximum, hence >=; -2^63 is exactly the minimum, so only values
    // below it clamp.
    if (value >= kTwoTo63) return std::numeric_limits<qint64>::max();
    if (value < -kTwoTo63) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);  // in range: truncates toward zero
}

QString Mapper::numberText(const QJsonValue& number) {
    qint64 n;
    // 42.0 gives "42"; 12.5 gives "12.5", the shortest digits that read back as the same double.
    if (integral(number, &n)) return QString::number(n);
    // Shortest digits that read back as the same double, never in exponent form.
    return QString::number(number.toDouble(), 'f', QLocale::FloatingPointShortest);
}

void Mapper::fill(const RecordType& type, void* record, const QJsonValue& value) {
    if (!value.isObject()) return;
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QJsonValue v = it.value();
        // Skipping null and undefined leaves the field at its current value rather than resetting
        // it.
        if (v.isNull() || v.isUndefined()) continue;
        if (const RecordField* f = type.fieldForKey(it.key())) fillField(*f, record, v);
    }
}

QJsonObject Mapper::write(const RecordType& type, const void* record) {
    QJsonObject object;
    for (const RecordField& f : type.fields()) {
        const void* m = f.at(record);
        switch (f.kind) {
            case FieldKind::Text: {
                const auto& s = *static_cast<const QString*>(m);
                // A null QString is absent and omitted, while an empty non-null one is written as
                // "".
                if (!s.isNull()) object.insert(f.key, s);
                break;
            }
            case FieldKind::Integer:
                object.insert(f.key, *static_cast<const qint64*>(m));
                break;
            case FieldKind::Real:
                object.insert(f.key, *static_cast<const double*>(m));
                break;
            case FieldKind::Boolean:
                object.insert(f.key, *static_cast<const bool*>(m));
                break;
            case FieldKind::Array: {
                const auto& a = *static_cast<const QJsonArray*>(m);
                if (!a.isEmpty()) object.insert(f.key, a);
                break;
            }
            case FieldKind::TextList: {
                const auto& l = *static_cast<const QStringList*>(m);
                if (!l.isEmpty()) object.insert(f.key, QJsonArray::fromStringList(l));
                break;
            }
            case FieldKind::Record:
                // A null shared pointer means no nested record, so its key is left out.
                if (const void* sub = f.sub(m)) object.insert(f.key, write(f.subType(), sub));
                break;
        }
    }
    return object;
}

}  // namespace platform
