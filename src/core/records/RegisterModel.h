#pragma once
// Body of POST "/login": `dev` 0 for the SMS sign-in, 1 for the automatic one.

#include "core/records/RegisterInModel.h"
#include "core/records/RegisterOutModel.h"
#include <QString>
#include <QtGlobal>
#include <memory>

namespace platform {
class RecordType;
}

struct RegisterModel {
    QString action;
    qint64 dev = 0;
    std::shared_ptr<RegisterInModel> loginInfo;
    std::shared_ptr<RegisterOutModel> position;

    static const platform::RecordType& recordType();
};
