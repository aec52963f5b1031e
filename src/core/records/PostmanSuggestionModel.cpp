/*
 * Describes the suggestion body with five keys: the four tags as integers and proposal as text.
 */
#include "core/records/PostmanSuggestionModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& PostmanSuggestionModel::recordType() {
    using R = PostmanSuggestionModel;
    static const platform::RecordType type =
        platform::RecordTypeBuilder<R>("PostmanSuggestionModel")
            .integer("validation", &R::validation)
            .integer("touch", &R::touch)
            .integer("distance", &R::distance)
            .integer("other", &R::other)
            .text("proposal", &R::proposal)
            .build();
    return type;
}
