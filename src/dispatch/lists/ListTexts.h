#pragma once
// The texts and pictures of the order-list rows, as pure functions of a record, so the
// cells only copy them and tests read them as a table.
//
// The nearby list's distance rule is its own: 100 m and more is written in kilometres
// ("0.1公里" for 100 m exactly), below that in metres. The offer card writes metres up to
// 1 km; the two rules share no code.

#include <QString>

struct InOrderDetailModel;
struct InBusinessDetailModel;

namespace lists {

// printf-style formatting (the format is always our own literal).
QString format(const char* utf8Format, ...);
// An absent text prints as nothing.
QString addressLine(const char* label, const QString& main, const QString& detail);

// Picture of an order kind: batch 1 "piliang_zi_icon@3x", batch 2 "shunfeng_zi_icon@3x";
// single orders by type: 1 "song_zi_icon@3x", 2 "mai_zi_icon@3x", 3 "qu_zi_icon@3x";
// anything else: none (empty).
QString kindPicture(const InOrderDetailModel& order);

// ---- nearby orders (HomeListCell)
struct NearbyRow {
    QString start;           // "取货地址: %@%@"
    QString end;             // "收货地址: %@%@"
    QString priceLine;       // mileage, distance and money; empty for an unknown kind
    QString picture;         // empty for an unknown kind
    bool grabbable = false;  // batch 0, 1 or 2: the grab button sends a request
};
// `metres`: distance from the courier to the pick-up point; `fullTime`: professionId 1.
NearbyRow nearbyRow(const InOrderDetailModel& order, double metres, bool fullTime);
// A service job as a row of the nearby list.
NearbyRow jobRow(const InBusinessDetailModel& job);

// ---- accepted orders (AcceptCell)
struct AcceptRow {
    QString start, end;
    QString state;  // "已接单" (3), "已取货" (4), "已送达" (5), else empty
    QString picture;
    QString moneyLine;  // acceptCntAndMillegeLabel; empty and hidden for batch rows
    bool moneyShown = false;
    QString remark;            // acceptRemarkLabel
    bool remarkRight = false;  // right-aligned (batch rows)
};
AcceptRow acceptRow(const InOrderDetailModel& order, bool fullTime);

// ---- finished orders (FinishListCell)
struct FinishRow {
    QString start, end;
    QString phoneAndEvaluation;
    QString state;  // "已完成"
    QString picture;
};
FinishRow finishRow(const InOrderDetailModel& order, bool fullTime);

}  // namespace lists
