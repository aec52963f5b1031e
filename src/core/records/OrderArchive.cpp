/*
 * Turns orders, and order details that wrap one order, into keyed archives and back. Both
 * directions walk the same field list, resolved once from the order's record description in
 * kOrderKeys order, and switch on each field's kind to pick the encoder or the expected decoded
 * kind. On the way out, reals are narrowed to finite 32-bit floats and empty arrays are written as
 * absent. On the way in, a key of the wrong kind refuses the whole object, while a missing key
 * leaves its field as constructed. The list helpers wrap each archive in a QVariant and drop any
 * item that fails to decode.
 */
#include "core/records/OrderArchive.h"

#include "platform/net/RecordType.h"
#include "platform/store/KeyedArchive.h"

#include <QSet>
#include <cfloat>
#include <cmath>

using platform::FieldKind;
using platform::KeyedArchiver;
using platform::KeyedKind;
using platform::KeyedObject;
using platform::KeyedUnarchiver;
using platform::RecordField;

namespace {

// These class names are written into every archive and checked on reading, so renaming either
// leaves earlier archives unreadable.
const QString kOrderClass = QStringLiteral("InOrderDetailModel");
const QString kDetailClass = QStringLiteral("OrderDetailModel");

// The writing order of an order's keys; every field but arriveAt, userIcon and postmanIcon.
const char* const kOrderKeys[] = {"ID",
                                  "sku",
                                  "type",
                                  "user",
                                  "userName",
                                  "userPhone",
                                  "state",
                                  "start",
                                  "startAddr2",
                                  "startLongitude",
                                  "startLatitude",
                                  "end",
                                  "endAddr2",
                                  "endLatitude",
                                  "endLongitude",
                                  "fromPhone",
                                  "name",
                                  "phone",
                                  "remark",
                                  "price",
                                  "mileage",
                                  "shipping",
                                  "tip",
                                  "conc",
                                  "disc",
                                  "total",
                                  "pay",
                                  "commissionScale",
                                  "commission",
                                  "lucre",
                                  "payType",
                                  "payNumber",
                                  "sendType",
                                  "takeAt",
                                  "suggestion",
                                  "postman",
                                  "gotCommission",
                                  "cancelFrom",
                                  "cancelReason",
                                  "createAt",
                                  "updateAt",
                                  "payAt",
                                  "catchAt",
                                  "takeingAt",
                                  "sendAt",
                                  "cancelAt",
                                  "push",
                                  "pushStart",
                                  "pushEnd",
                                  "pushRange",
                                  "pics",
                                  "postmanPics",
                                  "postmanName",
                                  "postmanPhone",
                                  "evaluationContent",
                                  "postmanNo",
                                  "zone",
                                  "batchId",
                                  "evaluation",
                                  "evaluation1",
                                  "evaluation2",
                                  "evaluation3",
                                  "evaluation4",
                                  "batch",
                                  "batchCnt",
                                  "batchNo",
                                  "batchMileage",
                                  "batchSku"};

// The stored fields of an order, resolved once against its record description.
const QList<const RecordField*>& orderFields() {
    // Built on first use. The qFatal turns a key in kOrderKeys with no matching field into an
    // abort at the first archive or unarchive call, rather than a silently skipped field.
    static const QList<const RecordField*> fields = [] {
        QList<const RecordField*> list;
        for (const char* key : kOrderKeys) {
            const RecordField* f = InOrderDetailModel::recordType().field(QLatin1String(key));
            if (!f) qFatal("OrderArchive: InOrderDetailModel has no field %s", key);
            list.append(f);
        }
        return list;
    }();
    return fields;
}

// Narrowing that stays defined for any double: NaN becomes 0, beyond float range clamps.
float narrow(double value) {
    // NaN gives 0, 1e39 gives FLT_MAX, and infinity also gives FLT_MAX, so the written value is
    // always finite.
    if (std::isnan(value)) return 0.0f;
    if (value > double(FLT_MAX)) return FLT_MAX;
    if (value < -double(FLT_MAX)) return -FLT_MAX;
    // In-range values are rounded to the nearest float, which keeps about seven significant
    // digits.
    return float(value);
}

KeyedArchiver orderArchiver(const InOrderDetailModel& order) {
    KeyedArchiver a(kOrderClass);
    for (const RecordField* f : orderFields()) {
        // `at` yields this field's member inside `order`; each cast below relies on the member
        // type matching the field's kind.
        const void* m = f->at(&order);
        switch (f->kind) {
            case FieldKind::Text:
                a.encodeText(f->name, *static_cast<const QString*>(m));
                break;
            case FieldKind::Integer:
                a.encodeInt64(f->name, *static_cast<const qint64*>(m));
                break;
            case FieldKind::Real:
                a.encodeFloat32(f->name, narrow(*static_cast<const double*>(m)));
                break;
            case FieldKind::Array: {
                const auto& array = *static_cast<const QJsonArray*>(m);
                // Writing an empty array as absent pairs with readOrder, which accepts absent and
                // leaves the array empty.
                if (array.isEmpty())
                    a.encodeAbsent(f->name);
                else
                    a.encodeArray(f->name, array);
                break;
            }
            // The order's members are only strings, integers, doubles and arrays, so no other kind
            // is expected here.
            default:
                Q_UNREACHABLE();
        }
    }
    return a;
}

// Fills `order` from a decoded object; false when a key holds a kind its field cannot take.
bool readOrder(const KeyedObject& object, InOrderDetailModel* order) {
    // A detail archive decodes to the other allowed class and is refused here, so unarchiveOrder
    // never reads a detail.
    if (object.className() != kOrderClass) return false;
    // Returning false midway leaves `order` partly filled; the callers discard it.
    for (const RecordField* f : orderFields()) {
        const std::optional<KeyedKind> kind = object.kind(f->name);
        if (!kind) continue;  // a missing key leaves the field initial
        void* m = f->at(order);
        switch (f->kind) {
            case FieldKind::Text:
                // Text and array fields accept the absent marker and keep their initial value.
                // Integer and real fields do not, since the writer never marks them absent.
                if (*kind == KeyedKind::Text)
                    *static_cast<QString*>(m) = object.text(f->name);
                else if (*kind != KeyedKind::Absent)
                    return false;
                break;
            case FieldKind::Integer:
                if (*kind != KeyedKind::Int64) return false;
                *static_cast<qint64*>(m) = object.int64(f->name);
                break;
            case FieldKind::Real: {
                if (*kind != KeyedKind::Float32) return false;
                const float value = object.float32(f->name);
                // The writer only stores finite floats, so a stored infinity or NaN refuses the
                // order.
                if (!std::isfinite(value)) return false;
                *static_cast<double*>(m) = double(value);
                break;
            }
            case FieldKind::Array:
                if (*kind == KeyedKind::Array)
                    *static_cast<QJsonArray*>(m) = object.array(f->name);
                else if (*kind != KeyedKind::Absent)
                    return false;
                break;
            default:
                Q_UNREACHABLE();
        }
    }
    return true;
}

const QSet<QString>& allowedClasses() {
    // The set of class names handed to every decode, built from archivableClasses on first use.
    static const QSet<QString> set(OrderArchive::archivableClasses().cbegin(),
                                   OrderArchive::archivableClasses().cend());
    return set;
}

}  // namespace

const QStringList& OrderArchive::orderKeys() {
    // Holds the same keys as kOrderKeys, in the same order, as QStrings.
    static const QStringList keys = [] {
        QStringList list;
        for (const char* key : kOrderKeys) list.append(QLatin1String(key));
        return list;
    }();
    return keys;
}

const QStringList& OrderArchive::archivableClasses() {
    static const QStringList classes{kOrderClass, kDetailClass};
    return classes;
}

QByteArray OrderArchive::archivedData(const InOrderDetailModel& order) {
    return orderArchiver(order).archivedData();
}

QByteArray OrderArchive::archivedData(const OrderDetailModel& detail) {
    KeyedArchiver a(kDetailClass);
    a.encodeText(QStringLiteral("action"), detail.action);
    // A null order is written as absent, which unarchiveOrderDetail reads back as a null order.
    if (detail.order)
        a.encodeRecord(QStringLiteral("order"), orderArchiver(*detail.order));
    else
        a.encodeAbsent(QStringLiteral("order"));
    a.encodeInt64(QStringLiteral("state"), detail.state);
    return a.archivedData();
}

std::optional<InOrderDetailModel> OrderArchive::unarchiveOrder(const QByteArray& data) {
    // Either a failed decode or an object that does not read as an order gives nullopt.
    const std::optional<KeyedObject> object = KeyedUnarchiver::decode(data, allowedClasses());
    InOrderDetailModel order;
    if (!object || !readOrder(*object, &order)) return std::nullopt;
    return order;
}

std::optional<OrderDetailModel> OrderArchive::unarchiveOrderDetail(const QByteArray& data) {
    const std::optional<KeyedObject> object = KeyedUnarchiver::decode(data, allowedClasses());
    if (!object || object->className() != kDetailClass) return std::nullopt;
    OrderDetailModel detail;

    const QString action = QStringLiteral("action");
    // A missing key counts as absent, so the action stays as constructed; any kind other than text
    // refuses the detail.
    switch (object->kind(action).value_or(KeyedKind::Absent)) {
        case KeyedKind::Text:
            detail.action = object->text(action);
            break;
        case KeyedKind::Absent:
            break;
        default:
            return std::nullopt;
    }

    const QString orderKey = QStringLiteral("order");
    switch (object->kind(orderKey).value_or(KeyedKind::Absent)) {
        case KeyedKind::Record: {
            auto order = std::make_shared<InOrderDetailModel>();
            // A single bad key in the nested order refuses the whole detail.
            if (!readOrder(*object->record(orderKey), order.get())) return std::nullopt;
            detail.order = std::move(order);
            break;
        }
        case KeyedKind::Absent:
            break;
        default:
            return std::nullopt;
    }

    const QString state = QStringLiteral("state");
    // Unlike action, an explicit absent state is refused; only a missing key leaves it as
    // constructed.
    if (const auto kind = object->kind(state)) {
        if (*kind != KeyedKind::Int64) return std::nullopt;
        detail.state = object->int64(state);
    }
    return detail;
}

QVariantList OrderArchive::archivedList(const QList<InOrderDetailModel>& orders) {
    QVariantList items;
    items.reserve(orders.size());
    // Each archive becomes a QByteArray inside a QVariant, in the order of `orders`.
    for (const InOrderDetailModel& order : orders) items.append(archivedData(order));
    return items;
}

QList<InOrderDetailModel> OrderArchive::unarchiveOrders(const QVariantList& items) {
    QList<InOrderDetailModel> orders;
    for (const QVariant& item : items) {
        // Items that are not byte arrays, and archives that fail to decode, are skipped without
        // notice. For example, three items with one corrupt give two orders, still in their
        // original order.
        if (item.typeId() != QMetaType::QByteArray) continue;
        if (auto order = unarchiveOrder(item.toByteArray())) orders.append(std::move(*order));
    }
    return orders;
}
