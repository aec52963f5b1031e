#pragma once
// Reply of GET "/code": `result` is true when the code was sent by SMS.
//
// A code counts as sent only when `result` and the reply's "state" both say so; any other
// reply is the one failure, shown with its own message or, without one, kNotSentText.

#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct returnCode {
    QString action;
    bool result = false;
    qint64 state = 0;

    static constexpr const char* kNotSentText = "验证码发送失败，请重试";

    static const platform::RecordType& recordType();
};
