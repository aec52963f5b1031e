/*
 * Describes the batch detail reply: `batch` is a nested record read through
 * InBatchOrderDetailModel's own description, and `action` and `state` are plain envelope fields,
 * built once on first call.
 */
#include "core/records/BatchOrderDetailModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& BatchOrderDetailModel::recordType() {
    using R = BatchOrderDetailModel;
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("BatchOrderDetailModel")
                                                 .text("action", &R::action)
                                                 .record("batch", &R::batch)
                                                 .integer("state", &R::state)
                                                 .build();
    return type;
}
