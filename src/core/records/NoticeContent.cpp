/*
 * Maps a notice's `subject`, `content` and `createAt` as text. `isShowMoreText` has no key here,
 * so this description never sets it.
 */
#include "core/records/NoticeContent.h"

#include "platform/net/RecordType.h"

const platform::RecordType& NoticeContent::recordType() {
    using R = NoticeContent;
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("NoticeContent")
                                                 .text("subject", &R::subject)
                                                 .text("content", &R::content)
                                                 .text("createAt", &R::createAt)
                                                 .build();
    return type;
}
