// The routes of a batch or en-route order after the grab: its detail with the members as
// they stand, and the pick-up of the whole bundle. Both answer only the courier who holds
// the batch; the members are then delivered one by one through "/postman/order/sendto",
// each with its own receiver's code, and the batch is finished with the last of them.
#include "ServiceCore.h"

namespace service {

using httplib::Request;
using httplib::Response;

void LocalService::Impl::addBatchRoutes() {
    auto route = [this](const char* method, const char* path, Handler handler) {
        routes.push_back({method, path, std::move(handler)});
    };

    route("GET", "/order/batch/detail", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        auto batch = orders.heldBatch(req.get_param_value("id"), me->id);
        if (!batch) return json::fail(res, "detail", 1, "订单不存在");
        json::ok(res, "detail", {{"batch", *batch}});
    });

    route("GET", "/postman/order/batch/take", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        std::string refusal = orders.takeBatch(req.get_param_value("id"), me->id);
        if (!refusal.empty()) return json::fail(res, "take", 1, refusal);
        json::ok(res, "take", {{"msg", QString::fromUtf8("取货成功")}});
    });
}

}  // namespace service
