/*
 * Describes the notice reply: notices as a raw JSON array, action as text and state as an integer.
 */
#include "core/records/SystemNoticeM.h"

#include "platform/net/RecordType.h"

const platform::RecordType& SystemNoticeM::recordType() {
    using R = SystemNoticeM;
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("SystemNoticeM")
                                                 .array("notices", &R::notices)
                                                 .text("action", &R::action)
                                                 .integer("state", &R::state)
                                                 .build();
    return type;
}
