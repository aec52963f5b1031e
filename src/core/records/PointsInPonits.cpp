/*
 * Describes one PointsInPonits entry by pairing the keys createAt, points, postman and remark with
 * the struct's members and their kinds.
 */
#include "core/records/PointsInPonits.h"

#include "platform/net/RecordType.h"

const platform::RecordType& PointsInPonits::recordType() {
    using R = PointsInPonits;
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("PointsInPonits")
                                                 .text("createAt", &R::createAt)
                                                 .integer("points", &R::points)
                                                 .text("postman", &R::postman)
                                                 .text("remark", &R::remark)
                                                 .build();
    return type;
}
