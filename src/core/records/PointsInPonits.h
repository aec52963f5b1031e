#pragma once
// One change of the courier's credit or points, an element of "credit" or "points".

#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct PointsInPonits {
    QString createAt;   // shown as sent
    qint64 points = 0;  // the change; shown as a 32-bit integer
    QString postman;
    QString remark;  // the description

    static const platform::RecordType& recordType();
};
