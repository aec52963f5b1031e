#pragma once
// Reply of POST "/login" (SMS and automatic sign-in): `state` 0 signed in, 3 the saved
// session is no longer valid; `postman` is absent when the reply carries no courier.

#include "core/records/returnPostman.h"
#include <QString>
#include <QtGlobal>
#include <memory>

namespace platform {
class RecordType;
}

struct returnRegisterModel {
    QString action;
    qint64 state = 0;
    std::shared_ptr<returnPostman> postman;
    QString zone;
    qint64 clientType = 0;

    static const platform::RecordType& recordType();
};
