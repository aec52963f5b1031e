#pragma once
// Reply of GET "/profile": the courier's current profile.

#include "core/records/returnPostman.h"
#include <QString>
#include <QtGlobal>
#include <memory>

namespace platform {
class RecordType;
}

struct GetPostmanDetailsModel {
    QString action;
    qint64 state = 0;
    std::shared_ptr<returnPostman> postman;

    static const platform::RecordType& recordType();
};
