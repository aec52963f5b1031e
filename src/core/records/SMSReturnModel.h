#pragma once
// Reply of GET "/refer/phone": `result` is true when the referral was accepted.

#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct SMSReturnModel {
    bool result = false;
    QString action;
    qint64 state = 0;

    static const platform::RecordType& recordType();
};
