// Referrals: the SMS referral "/refer/phone", the landing page of the link a courier's QR
// code carries ("/refer?postmanId="), the account password check "/postman/verify", and
// the admin route that lists the referrals made.
#include "ReferralBook.h"
#include "ServiceCore.h"

#include <QJsonArray>

#include <algorithm>

namespace service {

namespace {

using httplib::Request;
using httplib::Response;

// Keeps the first three and last four characters with four asterisks between, so "13812345678" is
// logged as "138****5678"; anything shorter than seven characters becomes "***", so a short value
// never appears whole.
std::string maskedPhone(const std::string& phone) {
    if (phone.size() < 7) return "***";
    return phone.substr(0, 3) + "****" + phone.substr(phone.size() - 4);
}

// A referral id as it may appear on a page: letters, digits, '-' and '_', at most 32.
std::string shownId(const std::string& id) {
    // An empty or overlong id, or one with any other character, gives an empty string, and the
    // landing page then leaves the referrer line out; the page inserts the result into its HTML as
    // it stands, so only these characters reach it.
    if (id.empty() || id.size() > 32) return {};
    const bool plain = std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_';
    });
    return plain ? id : std::string();
}

}  // namespace

// Whether `password` is the courier's account password; nothing when the courier has none.
std::optional<bool> accountPasswordMatches(LocalService::Impl& service,
                                           const std::string& courierId,
                                           const std::string& password) {
    // Turns the account book's three-way check into true for Good and false for Wrong; NotSet
    // leaves the switch and ends as nullopt.
    switch (service.accounts.checkPassword(courierId, password)) {
        case AccountBook::Check::Good:
            return true;
        case AccountBook::Check::Wrong:
            return false;
        case AccountBook::Check::NotSet:
            break;
    }
    return std::nullopt;
}

// Each handler captures this, so this Impl has to outlive every server that runs the handlers
// pushed onto routes.
void LocalService::Impl::addReferralRoutes() {
    auto route = [this](const char* method, const char* path, Handler handler) {
        routes.push_back({method, path, std::move(handler)});
    };

    // Checks in this order: signed in, phone given, phone format, phone not already a courier's,
    // phone not already referred. Each failure replies with action "refer", state 1 and a message,
    // and stops. Only a phone that referrals.add accepts is logged and answered with result true.
    route("GET", "/refer/phone", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        const std::string phone = req.get_param_value("phone");
        if (phone.empty()) return json::fail(res, "refer", 1, "请输入推荐的手机号码");
        if (!CourierDirectory::isValidPhone(phone))
            return json::fail(res, "refer", 1, "手机号码格式不正确");
        // A registered phone is refused before referrals.add runs, so it is never recorded as a
        // referral.
        if (couriers.courierByPhone(phone)) return json::fail(res, "refer", 1, "该手机号码已注册");
        if (referrals.add(me->id, phone, MoneyBook::now()) ==
            ReferralBook::Outcome::AlreadyReferred)
            return json::fail(res, "refer", 1, "该手机号码已被推荐");
        log("referral SMS to " + maskedPhone(phone) + " from courier " + me->id);
        json::ok(res, "refer", {{"result", true}});
    });

    // Asks for no sign-in, because this is the page a QR code's link opens; a postmanId that
    // shownId rejects only drops the referrer line.
    route("GET", "/refer", [](const Request& req, Response& res) {
        const std::string id = shownId(req.get_param_value("postmanId"));
        std::string html =
            "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
            "<title>邀请您加入</title></head><body>"
            "<h1>邀请您加入</h1><p>您的好友邀请您成为跑客：时间自由，多劳多得。</p>";
        if (!id.empty()) html += "<p>推荐人编号：" + id + "</p>";
        html += "</body></html>\n";
        res.set_content(html, "text/html; charset=utf-8");
    });

    route("POST", "/postman/verify", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        const auto notSet = [&res] {
            json::ok(res, "verify", {{"verify", 0}, {"msg", QString::fromUtf8("尚未设置密码")}});
        };
        // A courier without a password gets verify 0 with the not-set message, and no try is
        // counted.
        if (!accounts.hasPassword(me->id)) return notSet();
        // The try is counted before the (slow) comparison: parallel tries cannot outrun the
        // lock.
        if (!referrals.takeVerifyTry(me->id))
            return json::reply(res, {{"action", "verify"},
                                     {"state", 1},
                                     {"verify", 0},
                                     {"msg", QString::fromUtf8("密码错误次数过多，请稍后再试")}});
        // A missing body, a missing password or a non-string password counts as a wrong try, and
        // the account check is never called.
        auto body = json::body(req);
        const QJsonValue given = body ? body->value("password") : QJsonValue();
        const std::optional<bool> right =
            given.isString() ? accountPasswordMatches(*this, me->id, given.toString().toStdString())
                             : std::optional<bool>(false);
        // Every try that got past takeVerifyTry is reported; a not-set result counts as failed
        // too, and is then answered with the not-set message.
        referrals.verifyTried(me->id, right.value_or(false));
        if (!right) return notSet();
        json::ok(res, "verify", {{"verify", *right ? 1 : 0}});
    });

    // Lists every referral in the order referrals() returns them, with the phone unmasked, unlike
    // the log line.
    route("GET", "/admin/referrals", [this](const Request&, Response& res) {
        QJsonArray list;
        for (const auto& r : referrals.referrals())
            list.append(QJsonObject{{"referrer", QString::fromStdString(r.referrer)},
                                    {"phone", QString::fromStdString(r.phone)},
                                    {"createAt", QString::fromStdString(r.at)}});
        json::reply(res, {{"state", 0}, {"referrals", list}});
    });
}

}  // namespace service
