/*
 * Defines Probe and its nested ProbeChild. Each describes its fields in a RecordType that is built
 * on the first call to recordType and held in a function-local static. Each builder call binds a
 * JSON key to a member of one kind.
 */
#pragma once
// A small record with one field of every kind, for the mapper's rule tables. Its initial
// values are not the zero values, so a test sees whether a field was left alone.

#include "platform/net/RecordType.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <memory>

// The record type for Probe's child field. Only text and integer are declared, so the mapper
// ignores other keys in a child object.
struct ProbeChild {
    QString text;
    qint64 integer = 0;

    // C++ initialises the local static once, on the first call, even with concurrent callers;
    // every later call returns the same type.
    static const platform::RecordType& recordType() {
        static const platform::RecordType type =
            platform::RecordTypeBuilder<ProbeChild>("ProbeChild")
                .text("text", &ProbeChild::text)
                .integer("integer", &ProbeChild::integer)
                .build();
        return type;
    }
};

struct Probe {
    QString ID;
    QString text = QStringLiteral("init");
    qint64 integer = 7;
    double real = 1.5;
    bool flag = false;
    QJsonArray list;
    QStringList texts;
    std::shared_ptr<ProbeChild> child;

    static const platform::RecordType& recordType() {
        // The third argument of text gives ID the JSON key "id"; every other field's key is its
        // name.
        static const platform::RecordType type = platform::RecordTypeBuilder<Probe>("Probe")
                                                     .text("ID", &Probe::ID, "id")
                                                     .text("text", &Probe::text)
                                                     .integer("integer", &Probe::integer)
                                                     .real("real", &Probe::real)
                                                     .boolean("flag", &Probe::flag)
                                                     .array("list", &Probe::list)
                                                     .textList("texts", &Probe::texts)
                                                     .record("child", &Probe::child)
                                                     .build();
        return type;
    }
};
