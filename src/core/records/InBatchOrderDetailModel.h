#pragma once
// A batch order (`type` 1, "批量单") or en-route order (2, "顺风单"): several orders with
// one pick-up point. `orders` stay order dictionaries in reply order; readers take them
// with Mapper::toRecords<InOrderDetailModel>(batch.orders). `ID` is JSON key "id".

#include <QJsonArray>
#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct InBatchOrderDetailModel {
    QString ID;
    QString sku;
    qint64 type = 0;
    qint64 state = 0;
    double conc = 0;
    qint64 cnt = 0;
    double disc = 0;
    double total = 0;
    double pay = 0;
    double shipping = 0;
    QString userId;
    QString userPhone;
    QString postmanId;
    QString postmanName;
    QString postmanPhone;
    QString postmanIcon;
    double postmanRate = 0;
    double mileage = 0;
    qint64 payType = 0;
    qint64 got = 0;
    QString createAt;
    QString updateAt;
    QString payAt;
    QString catchAt;
    QString finishAt;
    qint64 push = 0;
    QString pushStart;
    QString pushEnd;
    qint64 pushRange = 0;
    qint64 evaluation = 0;
    qint64 evaluation1 = 0;
    qint64 evaluation2 = 0;
    qint64 evaluation3 = 0;
    qint64 evaluation4 = 0;
    qint64 refund = 0;
    qint64 refundFee = 0;
    QString evaluationContent;
    QString evaluationAt;
    QString zone;
    QString takeAt;
    QJsonArray orders;
    QString fromPhone;
    QString start;
    QString startAddr2;
    double startLongitude = 0;
    double startLatitude = 0;

    static const platform::RecordType& recordType();
};
