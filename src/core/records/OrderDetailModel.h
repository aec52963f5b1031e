#pragma once
// Reply of GET "/order/detailWithPostman": the order being worked. Archived by
// OrderArchive (kept offline as the last order-detail reply).

#include "core/records/InOrderDetailModel.h"
#include <QString>
#include <QtGlobal>
#include <memory>

namespace platform {
class RecordType;
}

struct OrderDetailModel {
    QString action;
    std::shared_ptr<InOrderDetailModel> order;
    qint64 state = 0;

    static const platform::RecordType& recordType();
};
