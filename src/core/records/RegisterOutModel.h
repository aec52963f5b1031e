#pragma once
// The "position" of the sign-in body.

#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct RegisterOutModel {
    double longitude = 0;
    double latitude = 0;
    QString cityCode;
    qint64 mapType = 0;

    static const platform::RecordType& recordType();
};
