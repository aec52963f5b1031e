#pragma once
// Reply of GET "/postman/bill": every bill of the courier at once. `bill` stays a list of
// dictionaries: Mapper::toRecords<AccountBillModel>(reply.bill).

#include <QJsonArray>
#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct AccountListModel {
    QJsonArray bill;
    QJsonArray page;
    QString action;
    qint64 state = 0;

    static const platform::RecordType& recordType();
};
