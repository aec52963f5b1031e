/*
 * Holds one errand order with every field the order replies carry, as plain members that start at
 * zero or empty. Both mapping and OrderArchive go through its record description. OrderArchive
 * stores every member except arriveAt, userIcon and postmanIcon, so those three come back empty
 * after an archive round trip.
 */
#pragma once
// The errand order record: one deliver (type 1), buy (2) or fetch (3) order, alone
// (`batch` 0) or a member of a batch (1) or en-route order (2). `state` 3 grabbed,
// 4 goods taken, 5 delivered. `ID` is JSON key "id". Archived by OrderArchive.

#include <QJsonArray>
#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct InOrderDetailModel {
    QString ID;
    QString sku;
    qint64 type = 0;
    QString user;
    QString userName;
    QString userPhone;
    qint64 state = 0;
    QString start;
    QString startAddr2;
    // Archiving keeps doubles as 32-bit floats of about seven significant digits, so a coordinate
    // such as 116.397128 comes back only to within a few millionths.
    double startLongitude = 0;
    double startLatitude = 0;
    QString end;
    QString endAddr2;
    double endLongitude = 0;
    double endLatitude = 0;
    QString fromPhone;
    QString name;
    QString phone;
    double price = 0;
    QString remark;
    double mileage = 0;
    double shipping = 0;
    double tip = 0;
    double conc = 0;
    double disc = 0;
    double total = 0;
    double pay = 0;
    double commissionScale = 0;
    double commission = 0;
    double lucre = 0;
    qint64 payType = 0;
    QString payNumber;
    qint64 sendType = 0;
    QString takeAt;
    QString suggestion;
    QString postman;
    qint64 gotCommission = 0;
    qint64 cancelFrom = 0;
    QString cancelReason;
    QString createAt;
    QString updateAt;
    QString payAt;
    QString catchAt;
    QString takeingAt;
    QString arriveAt;
    QString sendAt;
    QString cancelAt;
    qint64 push = 0;
    QString pushStart;
    QString pushEnd;
    qint64 pushRange = 0;
    // An empty array is archived as absent and read back as empty.
    QJsonArray pics;
    QJsonArray postmanPics;
    QString postmanName;
    QString postmanPhone;
    qint64 evaluation = 0;
    qint64 evaluation1 = 0;
    qint64 evaluation2 = 0;
    qint64 evaluation3 = 0;
    qint64 evaluation4 = 0;
    QString evaluationContent;
    QString userIcon;
    QString postmanIcon;
    QString postmanNo;
    QString zone;
    qint64 batch = 0;
    qint64 batchCnt = 0;
    QString batchId;
    double batchMileage = 0;
    qint64 batchNo = 0;
    QString batchSku;

    static const platform::RecordType& recordType();
};
