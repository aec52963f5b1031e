/*
 * Decides whether a grab was won by scanning the courier's own list for a row whose id field
 * matches. check() packages that list read, together with the test, as a changes::Check.
 */
#include "core/GrabReadBack.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/Endpoints.h"
#include "core/RequestScreen.h"
#include "platform/net/Mapper.h"

namespace grabs {

namespace {

QString textOf(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    // Numeric ids are turned into text so that they compare with the string id. Any other type
    // gives empty text, which never equals the non-empty id.
    if (value.isDouble()) return platform::Mapper::numberText(value);
    return QString();
}

}  // namespace

bool holds(Kind kind, const QString& id, const QJsonValue& reply) {
    // An empty id or a failed reply counts as not held.
    if (id.isEmpty() || !RequestScreen::isSuccess(reply)) return false;
    const QJsonObject object = reply.toObject();
    // One pass over the rows, comparing one field of each: no record is built.
    const QJsonArray rows =
        object.value(kind == Kind::Job ? QStringLiteral("business") : QStringLiteral("orders"))
            .toArray();
    const QString key = kind == Kind::Batch ? QStringLiteral("batchId") : QStringLiteral("id");
    for (const QJsonValue& row : rows) {
        const QJsonObject fields = row.toObject();
        // Rows with a non-zero "batch" belong to a batch, so a single order matches only a
        // standalone row.
        if (kind == Kind::Order && fields.value(QStringLiteral("batch")).toDouble() != 0) continue;
        if (textOf(fields.value(key)) == id) return true;
    }
    return false;
}

changes::Check check(Kind kind, const QString& id) {
    // Kind and id are captured by value, so the check holds its own copies after the caller
    // returns.
    return {kind == Kind::Job ? api::businessList(1) : api::ownOrders(1),
            [kind, id](const QJsonValue& reply) { return holds(kind, id, reply); }};
}

}  // namespace grabs
