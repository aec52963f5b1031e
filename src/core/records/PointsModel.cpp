/*
 * Describes PointsModel with action as text and both histories as raw JSON arrays. They stay
 * unconverted so that either one can later be turned into PointsInPonits records.
 */
#include "core/records/PointsModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& PointsModel::recordType() {
    using R = PointsModel;
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("PointsModel")
                                                 .text("action", &R::action)
                                                 .array("points", &R::points)
                                                 .array("credit", &R::credit)
                                                 .build();
    return type;
}
