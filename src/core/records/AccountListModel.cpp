/*
 * Describes the bill reply for mapping: `bill` and `page` are taken as raw JSON arrays left for
 * the caller to map, beside the envelope's `action` and `state`.
 */
#include "core/records/AccountListModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& AccountListModel::recordType() {
    using R = AccountListModel;
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("AccountListModel")
                                                 .array("bill", &R::bill)
                                                 .array("page", &R::page)
                                                 .text("action", &R::action)
                                                 .integer("state", &R::state)
                                                 .build();
    return type;
}
