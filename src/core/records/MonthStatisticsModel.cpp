/*
 * Maps the statistics reply onto MonthStatisticsModel, in a description built once on first call.
 */
#include "core/records/MonthStatisticsModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& MonthStatisticsModel::recordType() {
    using R = MonthStatisticsModel;
    // `mileages` is the only real; every count, and `state`, is read as an integer.
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("MonthStatisticsModel")
                                                 .integer("orders", &R::orders)
                                                 .real("mileages", &R::mileages)
                                                 .integer("cancels", &R::cancels)
                                                 .integer("pushs", &R::pushs)
                                                 .integer("takeout", &R::takeout)
                                                 .integer("state", &R::state)
                                                 .build();
    return type;
}
