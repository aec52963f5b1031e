#pragma once
// Reply of GET "/code": `result` is true when the code was sent by SMS.

#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct returnCode {
    QString action;
    bool result = false;
    qint64 state = 0;

    static const platform::RecordType& recordType();
};
