/*
 * Maps the profile reply: envelope `action` and `state`, and the nested `postman` record read
 * through returnPostman's description; built once.
 */
#include "core/records/GetPostmanDetailsModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& GetPostmanDetailsModel::recordType() {
    using R = GetPostmanDetailsModel;
    static const platform::RecordType type =
        platform::RecordTypeBuilder<R>("GetPostmanDetailsModel")
            .text("action", &R::action)
            .integer("state", &R::state)
            .record("postman", &R::postman)
            .build();
    return type;
}
