#pragma once
// What a task's state read again says after a step whose outcome is unknown (its answer lost,
// or given up at its time limit): the step may have been carried out at the service, and the
// screen shows what the service holds before the courier can repeat it. A cancel that the
// service shows as carried out is shown as its success is; where the read says nothing, the
// screen says plainly that nobody can tell (kNotKnownText).

#include <QJsonValue>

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

// Said when the step's outcome is unknown and the state could not be read either.
inline constexpr const char* kNotKnownText = "无法确认操作是否成功，请稍后查看订单状态";

}  // namespace taskread
