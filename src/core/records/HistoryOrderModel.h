#pragma once
// Reply of the order lists GET "/order/list" and GET "/postman/order/list"; `orders`
// stay order dictionaries: Mapper::toRecords<InOrderDetailModel>(reply.orders).

#include "core/records/InPage.h"
#include <QJsonArray>
#include <QString>
#include <QtGlobal>
#include <memory>

namespace platform {
class RecordType;
}

struct HistoryOrderModel {
    std::shared_ptr<InPage> page;
    QJsonArray orders;
    QString action;
    qint64 state = 0;

    static const platform::RecordType& recordType();
};
