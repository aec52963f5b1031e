// The courier's account: the password and phone fields of "/postman/modify", and the admin
// route that sets a courier's first password.
#include "ServiceCore.h"

namespace service {

namespace account {

// Runs before anything is written and returns the first refusal message, checking the password
// before the phone. It returns nullopt when both fields pass or are absent. A phone already held
// by this same courier is accepted.
std::optional<std::string> fieldsError(const QJsonObject& body, const Courier& me,
                                       const CourierDirectory& couriers) {
    if (body.contains("password")) {
        const QJsonValue password = body.value("password");
        if (!password.isString()) return std::string("密码格式不正确");
        if (password.toString().isEmpty()) return std::string("密码不能为空");
    }
    if (body.contains("phone")) {
        const std::string phone = json::text(body.value("phone"));
        if (!CourierDirectory::isValidPhone(phone)) return std::string("手机号格式不正确");
        auto holder = couriers.courierByPhone(phone);
        if (holder && holder->id != me.id) return std::string("该手机号已被使用");
    }
    return std::nullopt;
}

// Called only after fieldsError returned nothing, from inside the directory update, so a present
// password is already a non-empty string and replaces the stored one.
void applyFields(const QJsonObject& body, Courier& courier, AccountBook& accounts) {
    if (body.contains("password"))
        accounts.setPassword(courier.id, body.value("password").toString().toStdString());
    if (body.contains("phone")) courier.phone = json::text(body.value("phone"));
}

}  // namespace account

void LocalService::Impl::addAccountRoutes() {
    routes.push_back(
        {"POST", "/admin/account/password",
         [this](const httplib::Request& req, httplib::Response& res) {
             auto body = json::body(req);
             const std::string id = body ? json::text(body->value("courierId")) : std::string();
             if (!couriers.courier(id))
                 return json::reply(res, {{"state", 1}, {"msg", "no such courier"}}, 404);
             // Only a string is accepted here, and an empty string passes, which setPassword
             // treats as removing the courier's password.
             if (!body->value("password").isString())
                 return json::reply(res, {{"state", 1}, {"msg", "password must be a string"}}, 400);
             accounts.setPassword(id, body->value("password").toString().toStdString());
             json::reply(res, {{"state", 0}});
         }});
}

}  // namespace service
