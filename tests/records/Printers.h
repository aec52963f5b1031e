/*
 * googletest uses these PrintTo overloads in failure messages: a null QString prints as (absent),
 * so it is told apart from an empty one printed as "".
 */
#pragma once
// Readable failure messages for Qt values in these tests.

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << (s.isNull() ? std::string("(absent)") : '"' + s.toStdString() + '"');
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}
inline void PrintTo(const QJsonObject& o, std::ostream* os) {
    *os << QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}
