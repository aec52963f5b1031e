/*
 * Describes the code-sending reply with action as text, result as a boolean and state as an
 * integer. Because result and state are read separately, both can be checked.
 */
#include "core/records/returnCode.h"

#include "platform/net/RecordType.h"

const platform::RecordType& returnCode::recordType() {
    using R = returnCode;
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("returnCode")
                                                 .text("action", &R::action)
                                                 .boolean("result", &R::result)
                                                 .integer("state", &R::state)
                                                 .build();
    return type;
}
