/*
 * Describes the password-check reply as two integer keys, verify and state, read into the struct's
 * 64-bit members.
 */
#include "core/records/ReturnPasswordModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& ReturnPasswordModel::recordType() {
    using R = ReturnPasswordModel;
    // verify is read as an integer, so any value other than 1 can be told apart.
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("ReturnPasswordModel")
                                                 .integer("verify", &R::verify)
                                                 .integer("state", &R::state)
                                                 .build();
    return type;
}
