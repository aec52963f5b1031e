/*
 * Describes the sign-in reply: action and zone as text, state and clientType as integers, and
 * postman as a nested returnPostman record held through a shared pointer.
 */
#include "core/records/returnRegisterModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& returnRegisterModel::recordType() {
    using R = returnRegisterModel;
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("returnRegisterModel")
                                                 .text("action", &R::action)
                                                 .integer("state", &R::state)
                                                 .record("postman", &R::postman)
                                                 .text("zone", &R::zone)
                                                 .integer("clientType", &R::clientType)
                                                 .build();
    return type;
}
