// The routes of an errand task after the grab: arrival at the pick-up point, the take with
// the goods photos, the delivery confirmed by the receiver's code, and the cancellation.
// An order moves 3 (grabbed) -> 4 (goods taken) -> 5 (delivered); only the courier who
// grabbed it may move it.
#include "ServiceCore.h"

#include <QJsonArray>

#include <algorithm>
#include <ctime>

namespace service {

namespace {

using httplib::Request;
using httplib::Response;

// Local wall time as "year-month-day hour:minute:second", the stamp written into the order's time
// fields.
QString nowText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return QString::fromUtf8(buffer);
}

// "" when the order is the courier's and in `state`, else why not.
std::string checkOwnOrder(const QJsonObject& order, const std::string& courierId, int state) {
    // Another courier's order gets the same refusal as a missing one, and ownership is checked
    // before state.
    if (order.value("postman").toString().toStdString() != courierId) return "订单不存在";
    if (order.value("state").toInt() != state) return "订单状态不正确";
    return {};
}

}  // namespace

void LocalService::Impl::addTaskRoutes() {
    // Each handler is appended to `routes`, which dispatch matches against.
    auto route = [this](const char* method, const char* path, Handler handler) {
        routes.push_back({method, path, std::move(handler)});
    };

    route("POST", "/postman/order/arrive", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        auto body = json::body(req);
        if (!body) return json::fail(res, "arrive", 1, "请求格式错误");
        // A non-empty string returned from the lambda comes back as the refusal sent to the
        // client.
        std::string refusal = orders.change(OrderBook::Kind::Order, json::text(body->value("id")),
                                            [&](QJsonObject& order) {
                                                std::string why = checkOwnOrder(order, me->id, 3);
                                                if (!why.empty()) return why;
                                                // Only the first arrival is stamped, so a repeated
                                                // arrive keeps the earlier time and still succeeds.
                                                if (order.value("arriveAt").toString().isEmpty())
                                                    order.insert("arriveAt", nowText());
                                                return std::string();
                                            });
        if (!refusal.empty()) return json::fail(res, "arrive", 1, refusal);
        json::ok(res, "arrive");
    });

    route("POST", "/postman/order/take", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        auto body = json::body(req);
        if (!body) return json::fail(res, "take", 1, "请求格式错误");
        const QJsonObject photo = body->value("photo").toObject();
        const QJsonArray list = photo.value("list").toArray();
        if (list.isEmpty()) return json::fail(res, "take", 1, "请至少上传一张照片");
        // A missing count reads as -1, so it never matches a non-empty list.
        if (photo.value("count").toInt(-1) != list.size())
            return json::fail(res, "take", 1, "照片数量不正确");
        // Every photo listed must be one this service stored for this courier.
        const std::string stored = baseUrl() + "/img/";
        for (const auto& entry : list) {
            const std::string url = entry.toObject().value("url").toString().toStdString();
            // Only URLs that start with this service's "/img/" prefix yield a stored path;
            // anything else gives "" and is refused.
            const std::string relative = url.rfind(stored, 0) == 0 ? url.substr(stored.size()) : "";
            // The path's first level must equal the courier id in the form store() gives an owner,
            // and the file must still be readable.
            if (relative.empty() ||
                UploadStore::ownerOf(relative) != UploadStore::safeName(me->id) ||
                !uploads->read(relative))
                return json::fail(res, "take", 1, "照片未上传");
        }
        // The photos are checked before the order is touched, so a refused take leaves the order
        // unchanged.
        std::string refusal = orders.change(OrderBook::Kind::Order, json::text(body->value("id")),
                                            [&](QJsonObject& order) {
                                                std::string why = checkOwnOrder(order, me->id, 3);
                                                if (!why.empty()) return why;
                                                if (order.value("arriveAt").toString().isEmpty())
                                                    return std::string("请先到达取货地点");
                                                order.insert("state", 4);
                                                order.insert("takeingAt", nowText());
                                                order.insert("postmanPics", list);
                                                return std::string();
                                            });
        if (!refusal.empty()) return json::fail(res, "take", 1, refusal);
        json::ok(res, "take");
    });

    route("POST", "/postman/order/sendto", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        auto body = json::body(req);
        if (!body) return json::fail(res, "sendto", 1, "请求格式错误");
        const std::string id = json::text(body->value("id"));
        auto order = orders.find(OrderBook::Kind::Order, id);
        if (!order) return json::fail(res, "sendto", 1, "订单不存在");
        std::string why = checkOwnOrder(*order, me->id, 4);
        if (!why.empty()) return json::fail(res, "sendto", 1, why);
        // Only the live receiver code of this order's receiver confirms the delivery.
        const std::string receiver = order->value("phone").toString().toStdString();
        // An order with no receiver phone counts as a wrong code without calling checkCode.
        const auto check = receiver.empty()
                               ? CourierDirectory::CodeCheck::Wrong
                               : couriers.checkCode(receiver, 1, json::text(body->value("code")));
        if (check == CourierDirectory::CodeCheck::TooManyTries)
            return json::fail(res, "sendto", 1, "验证码错误次数过多，请稍后再试");
        if (check != CourierDirectory::CodeCheck::Right)
            return json::fail(res, "sendto", 1, "验证码错误或已过期");
        // Ownership and state are checked again inside change, since the order may have moved
        // between find and now.
        std::string refusal = orders.change(OrderBook::Kind::Order, id, [&](QJsonObject& o) {
            std::string again = checkOwnOrder(o, me->id, 4);
            if (!again.empty()) return again;
            o.insert("state", 5);
            o.insert("sendAt", nowText());
            return std::string();
        });
        if (!refusal.empty()) return json::fail(res, "sendto", 1, refusal);
        // A batch or en-route order is finished with its last member. The courier's unfinished
        // count, raised by the grab, falls when the order or the whole batch is delivered.
        const bool finished = order->value("batch").toInt() == 0 ||
                              orders.finishBatchIfDelivered(json::text(order->value("batchId")));
        if (finished)
            couriers.update(me->id,
                            [](Courier& c) { c.currentOrders = std::max(0, c.currentOrders - 1); });
        json::ok(res, "sendto");
    });

    route("POST", "/postman/order/cancel", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        auto body = json::body(req);
        if (!body) return json::fail(res, "cancel", 1, "请求格式错误");
        bool inBatch = false;
        // Only a grabbed order (state 3) can be cancelled; once the goods are taken it stays with
        // the courier.
        std::string refusal = orders.change(
            OrderBook::Kind::Order, json::text(body->value("id")), [&](QJsonObject& order) {
                if (order.value("postman").toString().toStdString() != me->id)
                    return std::string("订单不存在");
                if (order.value("state").toInt() != 3) return std::string("已取货的订单不能取消");
                // Recorded inside the change so that the courier update below knows how the grab
                // was counted.
                inBatch = order.value("batch").toInt() != 0;
                // Back to the open orders, with the reason kept.
                order.insert("state", 2);
                // The grab's courier and stamps are cleared so the next grab starts from an open
                // order.
                order.remove("postman");
                order.remove("catchAt");
                order.remove("arriveAt");
                order.insert("cancelReason", body->value("reason").toString());
                order.insert("cancelFrom", 2);
                order.insert("cancelAt", nowText());
                return std::string();
            });
        if (!refusal.empty()) return json::fail(res, "cancel", 1, refusal);
        // Each cancel lowers points by 10 and credit by 1 with no floor, while currentOrders is
        // kept at zero or above.
        couriers.update(me->id, [inBatch](Courier& c) {
            c.points -= 10;
            c.credit -= 1;
            // The grab of a batch counted once, for the whole batch.
            if (!inBatch) c.currentOrders = std::max(0, c.currentOrders - 1);
        });
        json::ok(res, "cancel");
    });
}

}  // namespace service
