/*
 * Sorts an errand order's detail reply into NotRead, Task or Gone, and builds the changes checks
 * that turn that sorting, or a state read from the reply, into Made, NotMade or Unknown. Batch and
 * job checks instead map their detail into records and test the state found there.
 */
#include "core/TaskReadBack.h"

#include <QJsonObject>
#include <functional>

#include "core/RequestScreen.h"
#include "core/records/BatchOrderDetailModel.h"
#include "core/records/BusinessDetailModel.h"
#include "core/records/InOrderDetailModel.h"
#include "platform/net/Mapper.h"

namespace taskread {

namespace {

// A state given as a number or as the text of one.
qint64 numberOf(const QJsonValue& value, bool* known) {
    // A JSON number is cut toward zero, so 4.9 reads as 4; anything else is read as trimmed text,
    // and a missing value gives empty text with known set to false.
    if (value.isDouble()) {
        *known = true;
        return qint64(value.toDouble());
    }
    return value.toString().trimmed().toLongLong(known);
}

// The refusal state that tells nothing about the order, unlike other refusals.
constexpr qint64 kSessionLost = 3;

}  // namespace

Held ofOrder(const QJsonValue& detailReply) {
    // Without a "state" key the reply is no service answer, so nothing is known.
    if (!RequestScreen::hasEnvelope(detailReply)) return Held::NotRead;
    const QJsonObject reply = detailReply.toObject();
    if (!RequestScreen::isSuccess(detailReply)) {
        bool known = false;
        const qint64 state = numberOf(reply.value(QLatin1String("state")), &known);
        // A refusal with an unreadable state or state 3 is NotRead; any other refusal, such as
        // state 1, is Gone.
        return !known || state == kSessionLost ? Held::NotRead : Held::Gone;
    }
    const QJsonValue order = reply.value(QLatin1String("order"));
    // A success without an order object says nothing of the order.
    if (!order.isObject()) return Held::NotRead;
    bool known = false;
    const qint64 state = numberOf(order.toObject().value(QLatin1String("state")), &known);
    if (!known) return Held::NotRead;
    // States 3 to 5 are a held task; a readable state such as 2 or 6 is Gone.
    return state >= 3 && state <= 5 ? Held::Task : Held::Gone;
}

qint64 orderState(const QJsonValue& detailReply) {
    // A reply that is no success, with or without an envelope, gives -1; a missing order reads as
    // an empty object whose state is unknown, also -1.
    if (!RequestScreen::isSuccess(detailReply)) return -1;
    const QJsonValue order = detailReply.toObject().value(QLatin1String("order"));
    bool known = false;
    const qint64 state = numberOf(order.toObject().value(QLatin1String("state")), &known);
    return known ? state : -1;
}

Held ofJobState(qint64 state) { return state == -1 ? Held::Gone : Held::Task; }

namespace {

// A step read in the order's detail: Made by `made` of a task the courier still holds, NotMade
// otherwise; a read that tells nothing is Unknown.
changes::Check ofTask(const QString& orderId, std::function<bool(const QJsonValue&)> made) {
    return changes::orderDetail(orderId, [made = std::move(made)](const QJsonValue& reply) {
        // NotRead leaves the step Unknown and Gone means it cannot stand on a task no longer held;
        // only Task goes on to `made`.
        switch (ofOrder(reply)) {
            case Held::NotRead:
                return changes::Outcome::Unknown;
            case Held::Gone:
                return changes::Outcome::NotMade;
            case Held::Task:
                break;
        }
        return made(reply) ? changes::Outcome::Made : changes::Outcome::NotMade;
    });
}

}  // namespace

changes::Check arrived(const QString& orderId) {
    return ofTask(orderId, [](const QJsonValue& reply) {
        const QJsonValue order = reply.toObject().value(QLatin1String("order"));
        // Any non-empty arriveAt counts; a missing or non-string value reads as empty, so not
        // arrived.
        return !order.toObject().value(QLatin1String("arriveAt")).toString().isEmpty();
    });
}

changes::Check taken(const QString& orderId) {
    // The -1 of an unreadable state fails this test; 4 or 5 passes.
    return ofTask(orderId, [](const QJsonValue& reply) { return orderState(reply) >= 4; });
}

changes::Check delivered(const QString& orderId) {
    return ofTask(orderId, [](const QJsonValue& reply) { return orderState(reply) == 5; });
}

changes::Check cancelled(const QString& orderId) {
    return changes::orderDetail(orderId, [](const QJsonValue& reply) {
        switch (ofOrder(reply)) {
            case Held::NotRead:
                return changes::Outcome::Unknown;
            case Held::Gone:
                // Here Gone is the wanted outcome, and a task still held means the cancel did not
                // go through.
                return changes::Outcome::Made;
            case Held::Task:
                break;
        }
        return changes::Outcome::NotMade;
    });
}

changes::Check batchTaken(const QString& batchId) {
    return changes::batchDetail(batchId, [](const QJsonValue& reply) {
        const auto detail = platform::Mapper::toRecord<BatchOrderDetailModel>(reply);
        // A reply that maps to no batch counts as not taken.
        return detail.batch && detail.batch->state >= 4;
    });
}

changes::Check memberDelivered(const QString& batchId, const QString& memberId) {
    return changes::batchDetail(batchId, [memberId](const QJsonValue& reply) {
        const auto detail = platform::Mapper::toRecord<BatchOrderDetailModel>(reply);
        if (!detail.batch) return false;
        for (const InOrderDetailModel& member :
             platform::Mapper::toRecords<InOrderDetailModel>(detail.batch->orders))
            if (member.ID == memberId) return member.state == 5;
        return false;
    });
}

changes::Check jobCancelled(const QString& jobId) {
    return changes::jobDetail(jobId, [](const QJsonValue& reply) {
        const auto detail = platform::Mapper::toRecord<BusinessDetailModel>(reply);
        // Only a business whose state is -1 counts as cancelled; a reply without a business gives
        // false.
        return detail.business && ofJobState(detail.business->state) == Held::Gone;
    });
}

}  // namespace taskread
