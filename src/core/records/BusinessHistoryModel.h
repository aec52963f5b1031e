#pragma once
// Reply of GET "/postman/business/list": the provider's jobs of one list, as job
// dictionaries in reply order: Mapper::toRecords<InBusinessDetailModel>(reply.business).

#include <QJsonArray>
#include <QtGlobal>
#include <memory>

#include "core/records/BusinessInPage.h"

namespace platform {
class RecordType;
}

struct BusinessHistoryModel {
    qint64 state = 0;
    std::shared_ptr<BusinessInPage> page;
    QJsonArray business;

    static const platform::RecordType& recordType();
};
