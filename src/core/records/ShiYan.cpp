/*
 * Describes the reply envelope: msg and action as text, state as an integer, and urls with the
 * text-list kind into a QStringList.
 */
#include "core/records/ShiYan.h"

#include "platform/net/RecordType.h"

const platform::RecordType& ShiYan::recordType() {
    using R = ShiYan;
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("ShiYan")
                                                 .text("msg", &R::msg)
                                                 .integer("state", &R::state)
                                                 .textList("urls", &R::urls)
                                                 .text("action", &R::action)
                                                 .build();
    return type;
}
