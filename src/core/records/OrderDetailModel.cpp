/*
 * Gives OrderDetailModel its record description: "action" as text, "order" as a nested record held
 * through the shared pointer, and "state" as an integer.
 */
#include "core/records/OrderDetailModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& OrderDetailModel::recordType() {
    using R = OrderDetailModel;
    // This is a function-local static, so it is built on the first call and every later call
    // returns the same object.
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("OrderDetailModel")
                                                 .text("action", &R::action)
                                                 .record("order", &R::order)
                                                 .integer("state", &R::state)
                                                 .build();
    return type;
}
