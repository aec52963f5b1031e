#pragma once
// Reply of GET "/notice": `notices` stay dictionaries until they are turned into
// NoticeContent records (Mapper::toRecords<NoticeContent>).

#include <QJsonArray>
#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct SystemNoticeM {
    QJsonArray notices;
    QString action;
    qint64 state = 0;

    static const platform::RecordType& recordType();
};
