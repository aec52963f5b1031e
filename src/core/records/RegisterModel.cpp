/*
 * Describes the sign-in body: action as text, dev as an integer, and two nested records, loginInfo
 * and position, each read through its own record type.
 */
#include "core/records/RegisterModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& RegisterModel::recordType() {
    using R = RegisterModel;
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("RegisterModel")
                                                 .text("action", &R::action)
                                                 .integer("dev", &R::dev)
                                                 .record("loginInfo", &R::loginInfo)
                                                 .record("position", &R::position)
                                                 .build();
    return type;
}
