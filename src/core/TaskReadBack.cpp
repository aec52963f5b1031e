#include "core/TaskReadBack.h"

#include <QJsonObject>

#include "core/RequestScreen.h"

namespace taskread {

namespace {

// A state given as a number or as the text of one.
qint64 numberOf(const QJsonValue& value, bool* known) {
    if (value.isDouble()) {
        *known = true;
        return qint64(value.toDouble());
    }
    return value.toString().trimmed().toLongLong(known);
}

constexpr qint64 kSessionLost = 3;

}  // namespace

Held ofOrder(const QJsonValue& detailReply) {
    if (!RequestScreen::hasEnvelope(detailReply)) return Held::NotRead;
    const QJsonObject reply = detailReply.toObject();
    if (!RequestScreen::isSuccess(detailReply)) {
        bool known = false;
        const qint64 state = numberOf(reply.value(QLatin1String("state")), &known);
        return !known || state == kSessionLost ? Held::NotRead : Held::Gone;
    }
    const QJsonValue order = reply.value(QLatin1String("order"));
    if (!order.isObject()) return Held::NotRead;
    bool known = false;
    const qint64 state = numberOf(order.toObject().value(QLatin1String("state")), &known);
    if (!known) return Held::NotRead;
    return state >= 3 && state <= 5 ? Held::Task : Held::Gone;
}

qint64 orderState(const QJsonValue& detailReply) {
    if (!RequestScreen::isSuccess(detailReply)) return -1;
    const QJsonValue order = detailReply.toObject().value(QLatin1String("order"));
    bool known = false;
    const qint64 state = numberOf(order.toObject().value(QLatin1String("state")), &known);
    return known ? state : -1;
}

Held ofJobState(qint64 state) { return state == -1 ? Held::Gone : Held::Task; }

}  // namespace taskread
