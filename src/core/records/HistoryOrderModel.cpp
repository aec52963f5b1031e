/*
 * Maps the order list reply shared by both list endpoints: `page` as a nested InPage record,
 * `orders` left as a raw JSON array for the caller, and envelope `action` and `state`.
 */
#include "core/records/HistoryOrderModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& HistoryOrderModel::recordType() {
    using R = HistoryOrderModel;
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("HistoryOrderModel")
                                                 .record("page", &R::page)
                                                 .array("orders", &R::orders)
                                                 .text("action", &R::action)
                                                 .integer("state", &R::state)
                                                 .build();
    return type;
}
