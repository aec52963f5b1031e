#pragma once
// Reply of GET "/business/details": the jobs asked for by id, as job dictionaries in
// reply order: Mapper::toRecords<InBusinessDetailModel>(reply.business).

#include <QJsonArray>
#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct MoreBusinessModel {
    qint64 state = 0;
    QJsonArray business;

    static const platform::RecordType& recordType();
};
