#pragma once
// Reply of GET "/postman/suggestion/list": `suggestions` stay dictionaries until they are
// turned into PostmanFeedbackDetailsModel records.

#include <QJsonArray>
#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct PostmanFeedbackSuggestionRecordModel {
    QString action;
    qint64 state = 0;
    QJsonArray suggestions;

    static const platform::RecordType& recordType();
};
