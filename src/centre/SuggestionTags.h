#pragma once
// The four problem tags of the courier's feedback, in their fixed order, and the text a
// piece of feedback is listed by.

#include <QString>

struct PostmanFeedbackDetailsModel;

namespace suggestions {

inline constexpr int kTagCount = 4;

// "#验证码收不到#", "#联系不到收件人#", "#距离误差过大#", "#其他问题#" for tags 1 to 4.
QString tagText(int tag);

// The text of the last tag set, in tag order ("#其他问题#" for tags 1 and 4); empty when
// none is set.
QString titleOf(const PostmanFeedbackDetailsModel& record);

// Whether tag 1 to 4 is set in the record.
bool hasTag(const PostmanFeedbackDetailsModel& record, int tag);

}  // namespace suggestions
