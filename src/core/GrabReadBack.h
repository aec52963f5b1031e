#pragma once
// After a grab whose outcome is unknown (its answer lost, or given up at its time limit) the
// service may have given the courier the order: the courier's own orders are read again
// (the accepted list for an errand order or a batch, the current jobs for a job) and the
// grab counts as won when the order is among them. Without an answer the grab counts as
// not known to be won, as the failure it was.

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <functional>

namespace platform {
class RequestManager;
}

namespace grabs {

enum class Kind { Order, Batch, Job };

// Whether `reply` (of the list readBack asks for `kind`) holds the grabbed `id`.
bool holds(Kind kind, const QString& id, const QJsonValue& reply);

// Reads the courier's orders through `manager`; `done(won)` runs once, with `context` still
// alive, when they have been read or the read failed (won false).
void readBack(platform::RequestManager* manager, Kind kind, const QString& id, QObject* context,
              std::function<void(bool won)> done);

}  // namespace grabs
