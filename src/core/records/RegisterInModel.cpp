/*
 * Describes the loginInfo record: phone, code and sessionId as text, and mode and clientType as
 * integers.
 */
#include "core/records/RegisterInModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& RegisterInModel::recordType() {
    using R = RegisterInModel;
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("RegisterInModel")
                                                 .text("phone", &R::phone)
                                                 .integer("mode", &R::mode)
                                                 .text("code", &R::code)
                                                 .text("sessionId", &R::sessionId)
                                                 .integer("clientType", &R::clientType)
                                                 .build();
    return type;
}
