/*
 * Describes the position record: longitude and latitude with the real kind, cityCode as text and
 * mapType as an integer.
 */
#include "core/records/RegisterOutModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& RegisterOutModel::recordType() {
    using R = RegisterOutModel;
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("RegisterOutModel")
                                                 .real("longitude", &R::longitude)
                                                 .real("latitude", &R::latitude)
                                                 .text("cityCode", &R::cityCode)
                                                 .integer("mapType", &R::mapType)
                                                 .build();
    return type;
}
