/*
 * Describes the referral reply: result with the boolean kind, action as text and state as an
 * integer.
 */
#include "core/records/SMSReturnModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& SMSReturnModel::recordType() {
    using R = SMSReturnModel;
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("SMSReturnModel")
                                                 .boolean("result", &R::result)
                                                 .text("action", &R::action)
                                                 .integer("state", &R::state)
                                                 .build();
    return type;
}
