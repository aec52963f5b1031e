#pragma once
// Reply of GET "/order/batch/detail": the batch or en-route order with its member orders
// (`batch.orders`, order dictionaries in reply order). `state` is the envelope's.

#include <QString>
#include <QtGlobal>
#include <memory>

#include "core/records/InBatchOrderDetailModel.h"

namespace platform {
class RecordType;
}

struct BatchOrderDetailModel {
    QString action;
    std::shared_ptr<InBatchOrderDetailModel> batch;
    qint64 state = 0;

    static const platform::RecordType& recordType();
};
