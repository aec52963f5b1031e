/*
 * Describes how a bill's JSON keys map onto the members of AccountBillModel; the description is
 * built once and shared by every caller.
 */
#include "core/records/AccountBillModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& AccountBillModel::recordType() {
    using R = AccountBillModel;
    // The static is built on the first call only. Each key is given with its kind, so `amount` is
    // read as a real while `balance` is read as an integer.
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("AccountBillModel")
                                                 .text("name", &R::name)
                                                 .text("phone", &R::phone)
                                                 .integer("type", &R::type)
                                                 .real("amount", &R::amount)
                                                 .integer("balance", &R::balance)
                                                 .integer("payType", &R::payType)
                                                 .text("remark", &R::remark)
                                                 .text("createAt", &R::createAt)
                                                 .text("postman", &R::postman)
                                                 .text("card", &R::card)
                                                 .build();
    return type;
}
