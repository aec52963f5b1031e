#pragma once
// One movement of the courier's account, an element of the bills reply's "bill".
// `type` 3, 7 and 8 take money off the account, every other type puts money on it.
// `card` is the bank card a withdrawal went to: a secret of the log.

#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct AccountBillModel {
    QString name;
    QString phone;
    qint64 type = 0;
    double amount = 0;  // yuan
    qint64 balance = 0;
    qint64 payType = 0;
    QString remark;    // the description shown
    QString createAt;  // shown as sent
    QString postman;
    QString card;

    // The types whose amounts leave the account.
    static bool isOutgoingType(qint64 type) { return type == 3 || type == 7 || type == 8; }

    static const platform::RecordType& recordType();
};
