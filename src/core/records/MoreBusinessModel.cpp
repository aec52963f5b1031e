/*
 * Maps the multi-job reply: `state` as an integer, and `business` kept as a raw JSON array for the
 * caller to map into jobs; built once.
 */
#include "core/records/MoreBusinessModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& MoreBusinessModel::recordType() {
    using R = MoreBusinessModel;
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("MoreBusinessModel")
                                                 .integer("state", &R::state)
                                                 .array("business", &R::business)
                                                 .build();
    return type;
}
