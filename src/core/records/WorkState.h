#pragma once
// Body of POST "/postman/setup": `work` 1 goes on duty, 2 off duty.

#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct WorkState {
    qint64 work = 0;

    static const platform::RecordType& recordType();
};
