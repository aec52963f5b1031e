#pragma once
// Reply of GET "/postman/situation": a courier's figures for a range of days. The server
// sends counts only; the deductions they cost are worked out on the statistics page.

#include <QtGlobal>

namespace platform {
class RecordType;
}

struct MonthStatisticsModel {
    qint64 orders = 0;    // orders finished
    double mileages = 0;  // kilometres covered
    qint64 cancels = 0;   // cancelled orders
    qint64 pushs = 0;     // assigned orders not accepted
    qint64 takeout = 0;   // late pick-ups
    qint64 state = 0;

    static const platform::RecordType& recordType();
};
