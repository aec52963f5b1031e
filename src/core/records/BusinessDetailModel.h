#pragma once
// Reply of GET "/business/detail?id=": one local-service job, read by the job detail and
// the customer's evaluation.

#include <QString>
#include <QtGlobal>
#include <memory>

#include "core/records/InBusinessDetailModel.h"

namespace platform {
class RecordType;
}

struct BusinessDetailModel {
    qint64 state = 0;
    std::shared_ptr<InBusinessDetailModel> business;  // null when the reply carries no job

    static const platform::RecordType& recordType();
};
