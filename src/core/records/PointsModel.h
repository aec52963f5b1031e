#pragma once
// Reply of GET "/postman/credit" and GET "/postman/points": the history of one score in
// `credit` or `points`, left as dictionaries: Mapper::toRecords<PointsInPonits>(...).

#include <QJsonArray>
#include <QString>

namespace platform {
class RecordType;
}

struct PointsModel {
    QString action;
    QJsonArray points;
    QJsonArray credit;

    static const platform::RecordType& recordType();
};
