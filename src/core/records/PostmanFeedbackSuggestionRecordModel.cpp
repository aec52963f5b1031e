/*
 * Describes the suggestion-list reply with action as text and state as an integer. suggestions is
 * kept as a raw JSON array until it is converted to PostmanFeedbackDetailsModel records.
 */
#include "core/records/PostmanFeedbackSuggestionRecordModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& PostmanFeedbackSuggestionRecordModel::recordType() {
    using R = PostmanFeedbackSuggestionRecordModel;
    static const platform::RecordType type =
        platform::RecordTypeBuilder<R>("PostmanFeedbackSuggestionRecordModel")
            .text("action", &R::action)
            .integer("state", &R::state)
            .array("suggestions", &R::suggestions)
            .build();
    return type;
}
