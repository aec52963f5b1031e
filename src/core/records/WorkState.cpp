/*
 * Describes the duty-switch body as a single integer key, work, built once and returned by
 * reference.
 */
#include "core/records/WorkState.h"

#include "platform/net/RecordType.h"

const platform::RecordType& WorkState::recordType() {
    using R = WorkState;
    static const platform::RecordType type =
        platform::RecordTypeBuilder<R>("WorkState").integer("work", &R::work).build();
    return type;
}
