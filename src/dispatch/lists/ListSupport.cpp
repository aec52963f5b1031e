#include "dispatch/lists/ListSupport.h"

#include "core/OrderDetailHelper.h"
#include "core/records/InOrderDetailModel.h"
#include "platform/ui/NavigationController.h"

namespace lists {

platform::ui::NavigationController* hostNavigation(platform::ui::ViewController* screen) {
    for (QObject* o = screen; o; o = o->parent()) {
        if (auto* vc = qobject_cast<platform::ui::ViewController*>(o)) {
            if (auto* nav = qobject_cast<platform::ui::NavigationController*>(vc)) return nav;
            if (auto* nav = vc->navigationController()) return nav;
        }
    }
    return nullptr;
}

void pushFrom(platform::ui::ViewController* screen, platform::ui::ViewController* next) {
    if (auto* nav = hostNavigation(screen)) {
        nav->pushViewController(next, true);
        return;
    }
    delete next;
}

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
