#pragma once
// The one generic mapper between JSON objects and records described by a RecordType
// (see RecordType.h). A record type R is a plain struct with
//   static const platform::RecordType& recordType();
//
// JSON to record (every field starts at its initial value: absent text, 0, false, absent):
//   - each field takes the value under its JSON key; a missing key or JSON null leaves it;
//     keys without a field are ignored;
//   - text field: text as is; a number becomes its decimal text without exponent
//     (42 -> "42", 12.5 -> "12.5", 4200000000000000 -> "4200000000000000"); true/false
//     become "1"/"0";
//   - integer / real field: a number (an integer field truncates toward zero and clamps to
//     the 64-bit range); a text is read as a number ("12.5" -> 12.5, unparsable -> 0);
//     true/false -> 1/0;
//   - boolean field: a number is true when not 0; a text "yes"/"true" is true, "no"/"false"
//     false (any case), other texts are read as a number;
//   - array field: a JSON array as received; text list field: the texts of an array
//     (numbers as decimal text, other elements skipped);
//   - record field: a JSON object fills a fresh nested record by the same rules;
//   - a value of any other JSON type (an object for a text, an array for a number, ...)
//     leaves the field as it was.
// Record to JSON: every field under its JSON key, in declaration order; absent text, an
// absent nested record and an empty array or text list are left out; the empty text is
// written as ""; numbers and booleans are always written, 0 and false included.

#include "platform/net/RecordType.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

namespace platform {

class Mapper {
  public:
    // A value that is not a JSON object gives a record with every field initial.
    template <class R>
    static R toRecord(const QJsonValue& value) {
        R record;
        fill(R::recordType(), &record, value);
        return record;
    }

    // One record per object element, in array order. Elements that are not objects are
    // skipped (a null or a stray number in a list is no order). A value that is not an
    // array gives an empty list.
    template <class R>
    static QList<R> toRecords(const QJsonValue& array) {
        QList<R> records;
        if (!array.isArray()) return records;
        const QJsonArray elements = array.toArray();
        records.reserve(elements.size());
        for (const QJsonValue& element : elements) {
            if (!element.isObject()) continue;
            records.append(toRecord<R>(element));
        }
        return records;
    }

    template <class R>
    static QJsonObject toJson(const R& record) {
        return write(R::recordType(), &record);
    }

    // The untyped operations behind the templates; `record` must be of the described type.
    static void fill(const RecordType& type, void* record, const QJsonValue& value);
    static QJsonObject write(const RecordType& type, const void* record);

    // The conversions of single values, as the rules above describe them.
    static QString numberText(const QJsonValue& number);
    static qint64 clampToInt64(double value);
};

}  // namespace platform
