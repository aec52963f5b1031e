#pragma once
// The paging object of the job list reply; no screen reads it.

#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct BusinessInPage {
    qint64 page = 0;
    qint64 limit = 0;
    qint64 total = 0;
    qint64 maxPage = 0;
    qint64 offset = 0;
    bool previous = false;
    bool next = false;
    QString ext;

    static const platform::RecordType& recordType();
};
