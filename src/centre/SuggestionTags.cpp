/*
 * Maps tag numbers 1 to 4 to their display texts and to the matching 0/1 flags of a feedback
 * record, and builds the one title a record is listed by.
 */
#include "centre/SuggestionTags.h"

#include "core/records/PostmanFeedbackDetailsModel.h"

namespace suggestions {

// Any number outside 1 to 4 gives an empty text.
QString tagText(int tag) {
    switch (tag) {
        case 1:
            return QString::fromUtf8("#验证码收不到#");
        case 2:
            return QString::fromUtf8("#联系不到收件人#");
        case 3:
            return QString::fromUtf8("#距离误差过大#");
        case 4:
            return QString::fromUtf8("#其他问题#");
        default:
            return {};
    }
}

// A flag counts as set only when it equals 1.
bool hasTag(const PostmanFeedbackDetailsModel& record, int tag) {
    switch (tag) {
        case 1:
            return record.validation == 1;
        case 2:
            return record.touch == 1;
        case 3:
            return record.distance == 1;
        case 4:
            return record.other == 1;
        default:
            return false;
    }
}

// Each set tag overwrites the title, so the highest set tag wins. With tags 2 and 3 set, the title
// is tag 3's text.
QString titleOf(const PostmanFeedbackDetailsModel& record) {
    QString title;
    for (int tag = 1; tag <= kTagCount; ++tag)
        if (hasTag(record, tag)) title = tagText(tag);
    return title;
}

}  // namespace suggestions
