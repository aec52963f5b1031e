/*
 * Maps the job list reply: `page` is a nested BusinessInPage record, while `business` is kept as a
 * raw JSON array for the caller to map; built once on first call.
 */
#include "core/records/BusinessHistoryModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& BusinessHistoryModel::recordType() {
    using R = BusinessHistoryModel;
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("BusinessHistoryModel")
                                                 .integer("state", &R::state)
                                                 .record("page", &R::page)
                                                 .array("business", &R::business)
                                                 .build();
    return type;
}
