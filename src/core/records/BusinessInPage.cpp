/*
 * Maps the paging object of the job list onto BusinessInPage, in a description built once on first
 * call.
 */
#include "core/records/BusinessInPage.h"

#include "platform/net/RecordType.h"

const platform::RecordType& BusinessInPage::recordType() {
    using R = BusinessInPage;
    // Keys are listed with their kind: the five counts as integers, `previous` and `next` as
    // booleans, and `ext` as text.
    static const platform::RecordType type = platform::RecordTypeBuilder<R>("BusinessInPage")
                                                 .integer("page", &R::page)
                                                 .integer("limit", &R::limit)
                                                 .integer("total", &R::total)
                                                 .integer("maxPage", &R::maxPage)
                                                 .integer("offset", &R::offset)
                                                 .boolean("previous", &R::previous)
                                                 .boolean("next", &R::next)
                                                 .text("ext", &R::ext)
                                                 .build();
    return type;
}
