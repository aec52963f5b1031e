#pragma once
// One notice to couriers, as the notice list sends it. `isShowMoreText` is the page's own
// fold state (false after mapping): it lives in the record so that it survives cell reuse
// and goes with the list when a new reply replaces it.

#include <QString>

namespace platform {
class RecordType;
}

struct NoticeContent {
    QString subject;
    QString content;
    QString createAt;  // shown as sent
    bool isShowMoreText = false;

    static const platform::RecordType& recordType();
};
