#pragma once
// Body of POST "/postman/position": the courier's position report.

#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct LocationModel {
    double longitude = 0;
    double latitude = 0;
    QString cityCode;
    qint64 mapType = 0;

    static const platform::RecordType& recordType();
};
