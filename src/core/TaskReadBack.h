#pragma once
// What a task's state read again says after a step whose outcome is unknown (its answer lost,
// or given up at its time limit): the step may have been carried out at the service, and the
// screen shows what the service holds before the courier can repeat it. The steps' reads
// below are the checks they are sent with (changes::send); where the read says nothing, the
// screen says plainly that nobody can tell (kNotKnownText).

#include <QJsonValue>
#include <QString>

#include "core/ChangeReadBack.h"

namespace taskread {

enum class Held {
    NotRead,  // the read failed, or its reply tells nothing of the task
    Task,     // the service gives it as the courier's task, in a state the screen shows
    Gone,     // the service no longer gives it, or gives it cancelled: a cancel went through
};

// An errand order's detail ("/order/detailWithPostman"): Task in states 3 to 5; Gone when the
// service refuses it (it gives only the courier's own orders: "订单不存在"; a lost session,
// state 3, tells nothing) or gives it in another state (open again, cancelled).
Held ofOrder(const QJsonValue& detailReply);

// The order's state in an errand order's detail, or -1 when the reply gives none (refused,
// or no order in it).
qint64 orderState(const QJsonValue& detailReply);

// A job's state in its detail ("/business/detail"): -1, cancelled, is Gone; another state a
// Task.
Held ofJobState(qint64 state);

// The reads that tell whether a task step whose outcome is unknown was made (changes::send).
// The errand order's detail: arrived (an arrival time, the order still the courier's), taken
// (state 4 or later), delivered (state 5), cancelled (Gone; NotRead tells nothing).
changes::Check arrived(const QString& orderId);
changes::Check taken(const QString& orderId);
changes::Check delivered(const QString& orderId);
changes::Check cancelled(const QString& orderId);
// The batch's detail: the batch picked up (state 4 or later); its member `memberId` delivered.
changes::Check batchTaken(const QString& batchId);
changes::Check memberDelivered(const QString& batchId, const QString& memberId);
// The job's detail: cancelled (state -1).
changes::Check jobCancelled(const QString& jobId);

// Said when the step's outcome is unknown and the state could not be read either.
inline constexpr const char* kNotKnownText = "无法确认操作是否成功，请稍后查看订单状态";

}  // namespace taskread
