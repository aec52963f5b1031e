#include "core/GrabReadBack.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include "core/Endpoints.h"
#include "core/RequestScreen.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/net/RequestManager.h"

namespace grabs {

namespace {

QString textOf(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    if (value.isDouble()) return platform::Mapper::numberText(value);
    return QString();
}

}  // namespace

bool holds(Kind kind, const QString& id, const QJsonValue& reply) {
    if (id.isEmpty() || !RequestScreen::isSuccess(reply)) return false;
    const QJsonObject object = reply.toObject();
    // One pass over the rows, comparing one field of each: no record is built.
    const QJsonArray rows =
        object.value(kind == Kind::Job ? QStringLiteral("business") : QStringLiteral("orders"))
            .toArray();
    const QString key = kind == Kind::Batch ? QStringLiteral("batchId") : QStringLiteral("id");
    for (const QJsonValue& row : rows) {
        const QJsonObject fields = row.toObject();
        if (kind == Kind::Order && fields.value(QStringLiteral("batch")).toDouble() != 0) continue;
        if (textOf(fields.value(key)) == id) return true;
    }
    return false;
}

void readBack(platform::RequestManager* manager, Kind kind, const QString& id, QObject* context,
              std::function<void(bool won)> done) {
    platform::Log::line(QStringLiteral("grab outcome unknown: reading the courier's orders"));
    QPointer<QObject> alive(context);
    const QString url = kind == Kind::Job ? api::businessList(1) : api::ownOrders(1);
    manager->GET(
        url,
        [alive, kind, id, done](const QJsonValue& reply) {
            const bool won = holds(kind, id, reply);
            platform::Log::line(won ? QStringLiteral("grab read back: the order is the courier's")
                                    : QStringLiteral("grab read back: not the courier's"));
            if (alive) done(won);
        },
        [alive, done](const platform::NetError& error) {
            platform::Log::line(QStringLiteral("grab read back failed: ") + error.text);
            if (alive) done(false);
        });
}

}  // namespace grabs
