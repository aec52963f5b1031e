/*
 * Describes PostmanFeedbackDetailsModel with thirteen keys. sid and the four tags (validation,
 * touch, distance, other) are integers, and every other key is text, including the createAt and
 * answerAt times.
 */
#include "core/records/PostmanFeedbackDetailsModel.h"

#include "platform/net/RecordType.h"

const platform::RecordType& PostmanFeedbackDetailsModel::recordType() {
    using R = PostmanFeedbackDetailsModel;
    static const platform::RecordType type =
        platform::RecordTypeBuilder<R>("PostmanFeedbackDetailsModel")
            .integer("sid", &R::sid)
            .text("postman", &R::postman)
            .integer("validation", &R::validation)
            .integer("touch", &R::touch)
            .integer("distance", &R::distance)
            .integer("other", &R::other)
            .text("proposal", &R::proposal)
            .text("createAt", &R::createAt)
            .text("answer", &R::answer)
            .text("answerAt", &R::answerAt)
            .text("postmanName", &R::postmanName)
            .text("postmanPhone", &R::postmanPhone)
            .text("postmanIcon", &R::postmanIcon)
            .build();
    return type;
}
