#pragma once
// Offline copies of orders: a keyed archive per record (platform/store/KeyedArchive.h).
//
// InOrderDetailModel is stored under its property names (the id under "ID"), 68 keys in a
// fixed order: texts as text (absent stays absent, the empty text stays empty), integers as
// 64-bit integers, doubles narrowed to 32-bit floats, `pics` / `postmanPics` as arrays;
// `arriveAt`, `userIcon` and `postmanIcon` are not stored and come back absent.
// OrderDetailModel stores "action", "order" (the nested order's own archive) and "state".
//
// Reading builds only the two classes above: every class named in the data must be one of
// them and must stand where it belongs (an OrderDetailModel's "order" is an
// InOrderDetailModel). Empty, damaged, truncated or foreign data reads as std::nullopt.

#include "core/records/OrderDetailModel.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <optional>

class OrderArchive {
  public:
    static QByteArray archivedData(const InOrderDetailModel& order);
    static QByteArray archivedData(const OrderDetailModel& detail);

    static std::optional<InOrderDetailModel> unarchiveOrder(const QByteArray& data);
    static std::optional<OrderDetailModel> unarchiveOrderDetail(const QByteArray& data);

    // A list of orders as a list of archives, the form kept in the user defaults
    // ("bendiAcceptAry", "bendiFinishAry"), and back; reading skips items that are not
    // readable order archives and keeps the order of the rest.
    static QVariantList archivedList(const QList<InOrderDetailModel>& orders);
    static QList<InOrderDetailModel> unarchiveOrders(const QVariantList& items);

    // The stored keys of an InOrderDetailModel, in writing order.
    static const QStringList& orderKeys();
    // The class names that reading may build.
    static const QStringList& archivableClasses();
};
