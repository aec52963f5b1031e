#pragma once
// Reply envelope read from every reply object: `state` 0 is success, any other value a
// failure whose `msg` is shown; `urls` are the stored URLs of uploaded photos in part order.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct ShiYan {
    QString msg;
    qint64 state = 0;
    QStringList urls;
    QString action;

    static const platform::RecordType& recordType();
};
