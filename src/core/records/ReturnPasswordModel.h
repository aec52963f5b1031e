#pragma once
// Reply of POST "/postman/verify": `verify` 1 when the account password is right; any
// other value, or none, means wrong.

#include <QtGlobal>

namespace platform {
class RecordType;
}

struct ReturnPasswordModel {
    qint64 verify = 0;
    qint64 state = 0;

    static const platform::RecordType& recordType();
};
