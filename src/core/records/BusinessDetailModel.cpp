/*
 * Maps the job detail reply: the integer `state` and the nested `business` record, read through
 * InBusinessDetailModel's description; built once on first call.
 */
#include "core/records/BusinessDetailModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& BusinessDetailModel::recordType() {
    using R = BusinessDetailModel;
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("BusinessDetailModel")
                                                 .integer("state", &R::state)
                                                 .record("business", &R::business)
                                                 .build();
    return type;
}
