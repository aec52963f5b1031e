/*
 * Holds one local-service job as the job replies carry it, with plain members that start at zero
 * or empty. BusinessDetailModel holds one through a shared pointer, and the struct declares its
 * own record description for mapping. Money and coordinates are doubles, and each category code
 * sits beside its display name.
 */
#pragma once
// A local-service job: `state` 2 open, 3 grabbed, 4 confirmed by the customer,
// 5 finished. `ID` is JSON key "id".

#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct InBusinessDetailModel {
    QString ID;
    QString sku;
    qint64 state = 0;
    QString userId;
    QString postmanId;
    QString postmanName;
    QString postmanPhone;
    QString postmanIcon;
    QString name;
    QString phone;
    QString addr;
    QString addr1;
    QString zone;
    double longitude = 0;
    double latitude = 0;
    qint64 category = 0;
    QString categoryName;
    qint64 pCategory = 0;
    QString pCategoryName;
    qint64 pid = 0;
    double price = 0;
    double pay = 0;
    double lucre = 0;
    qint64 payType = 0;
    QString createAt;
    QString updateAt;
    QString payAt;
    QString catchAt;
    QString finishAt;
    QString cancelAt;
    qint64 cancelFrom = 0;
    QString cancelReason;
    qint64 push = 0;
    qint64 pushRange = 0;
    QString pushStart;
    QString pushEnd;
    qint64 evaluation = 0;
    QString evaluationContent;
    QString evaluationAt;
    QString remark;
    qint64 attitude = 0;
    double speed = 0;
    qint64 fee = 0;

    static const platform::RecordType& recordType();
};
