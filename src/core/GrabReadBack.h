#pragma once
// What tells whether a grab whose outcome is unknown (its answer lost, or given up at its time
// limit) was won: the courier's own orders read again (the accepted list for an errand order
// or a batch, the current jobs for a job) hold the order. changes::send reads them and the
// screen opens the order as on success when they do.

#include <QJsonValue>
#include <QString>

#include "core/ChangeReadBack.h"

namespace grabs {

enum class Kind { Order, Batch, Job };

// Said when the courier's orders could not be read either.
inline constexpr const char* kUnknownText = "未能确认是否抢单成功，请稍后在订单列表中查看";

// Whether `reply` (of the list check() reads for `kind`) holds the grabbed `id`.
bool holds(Kind kind, const QString& id, const QJsonValue& reply);

// The read that tells whether the grab of `id` was won.
changes::Check check(Kind kind, const QString& id);

}  // namespace grabs
