#pragma once
// The record of a pushed errand order as the tests send it: order "41" of `type` from
// 金水区 to 二七区, 3.26 km, with every field the card and the announcement read.

#include <QJsonObject>

inline QJsonObject errandOrderRecord(qint64 type) {
    return QJsonObject{{"id", "41"},
                       {"type", type},
                       {"start", "金水区"},
                       {"startAddr2", "花园路1号"},
                       {"end", "二七区"},
                       {"endAddr2", "大学路2号"},
                       {"shipping", 12.5},
                       {"price", 30},
                       {"mileage", 3.26},
                       {"remark", "轻放"},
                       {"startLatitude", 34.76},
                       {"startLongitude", 113.65},
                       {"endLatitude", 34.72},
                       {"endLongitude", 113.61}};
}
