/*
 * Describes the position report body: `longitude` and `latitude` as reals, `cityCode` as text and
 * `mapType` as an integer, in one description built on first call.
 */
#include "core/records/LocationModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& LocationModel::recordType() {
    using R = LocationModel;
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("LocationModel")
                                                 .real("longitude", &R::longitude)
                                                 .real("latitude", &R::latitude)
                                                 .text("cityCode", &R::cityCode)
                                                 .integer("mapType", &R::mapType)
                                                 .build();
    return type;
}
