/*
 * Copies an order's identity, kind, phones, arrival time, end points and mileage into the shared
 * current-task record of OrderDetailHelper, with the state the caller passes; fields not set here
 * keep whatever value they had.
 */
#include "dispatch/lists/ListSupport.h"

#include "core/OrderDetailHelper.h"
#include "core/records/InOrderDetailModel.h"

namespace lists {

void takeAsCurrentTask(const InOrderDetailModel& order, qint64 state) {
    auto& task = OrderDetailHelper::shareOrderDefault();
    task.OrderId = order.ID;
    task.orderState = state;
    task.PostmanArriveAt = order.arriveAt;
    task.orderType = order.type;
    task.receiverPhone = order.phone;
    task.senderPhone = order.fromPhone;
    task.orderStartLatitude = order.startLatitude;
    task.orderStartLongitude = order.startLongitude;
    task.orderEndLatitude = order.endLatitude;
    task.orderEndLongitude = order.endLongitude;
    task.orderMilleage = order.mileage;
}

}  // namespace lists
