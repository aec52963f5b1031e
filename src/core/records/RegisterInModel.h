#pragma once
// The "loginInfo" of the sign-in body: `mode` 1 SMS code, 2 saved session; `sessionId`
// is the empty text in the SMS sign-in and the saved session value in the automatic one.

#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct RegisterInModel {
    QString phone;
    qint64 mode = 0;
    QString code;
    QString sessionId;
    qint64 clientType = 0;

    static const platform::RecordType& recordType();
};
