// The courier's money: bills, withdrawals, credit and points, the bank card fields of
// "/postman/modify", and the admin routes that set withdrawal passwords and seed histories.
#include "MoneyBook.h"
#include "ServiceCore.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <regex>

namespace service {

namespace {

using httplib::Request;
using httplib::Response;
using History = MoneyBook::History;

QString u(const char* text) { return QString::fromUtf8(text); }

// The error shape of the admin routes is state 1 and a message, with status 400 unless one is
// given.
void bad(Response& res, const std::string& msg, int status = 400) {
    json::reply(res, QJsonObject{{"state", 1}, {"msg", QString::fromStdString(msg)}}, status);
}

// page=N&limit=M of a list request; a limit of 0 or below (the bills ask -1) means all.
QJsonArray pageOf(const std::vector<QJsonObject>& all, const Request& req, QJsonObject* page) {
    // A missing parameter, or one with trailing text such as "10x", falls back to the default.
    auto number = [&](const char* name, long long fallback) {
        const std::string text = req.get_param_value(name);
        char* end = nullptr;
        long long value = std::strtoll(text.c_str(), &end, 10);
        return text.empty() || *end ? fallback : value;
    };
    const long long total = static_cast<long long>(all.size());
    const long long limit = number("limit", 10);
    // Pages below 1 are treated as page 1.
    const long long p = std::max(1LL, number("page", 1));
    long long from = 0, to = total;
    if (limit > 0) {
        // With total 25 and limit 10, page 3 gives rows 20 to 24. Page 5 starts at 40, is cut to
        // 25 and is empty, with next false. A limit of -1 returns all 25 rows, reports limit 25
        // and gives maxPage 1.
        from = std::min(total, (p - 1) * std::min(limit, total + 1));
        to = std::min(total, from + limit);
    }
    QJsonArray rows;
    for (long long i = from; i < to; ++i) rows.append(all[std::size_t(i)]);
    const long long shownLimit = limit > 0 ? limit : total;
    *page = QJsonObject{{"page", p},
                        {"limit", shownLimit},
                        {"total", total},
                        {"maxPage", shownLimit > 0 ? (total + shownLimit - 1) / shownLimit : 1},
                        {"offset", from},
                        {"previous", from > 0},
                        {"next", to < total},
                        {"ext", ""}};
    return rows;
}

// The amount must be one to nine digits and a positive multiple of 100. "0300" passes as 300,
// while "250", "-100" and "1e3" fail.
bool isWholeHundreds(const std::string& text, long long* amount) {
    static const std::regex digits("^[0-9]{1,9}$");
    if (!std::regex_match(text, digits)) return false;
    *amount = std::stoll(text);
    return *amount > 0 && *amount % 100 == 0;
}

// The last four characters of the card number, or the whole number when it is shorter.
std::string tail(const std::string& number) {
    return number.size() > 4 ? number.substr(number.size() - 4) : number;
}

// Any name other than "bills" or "credit" maps to Points.
History historyOf(const std::string& name) {
    return name == "bills" ? History::Bills : name == "credit" ? History::Credit : History::Points;
}

}  // namespace

namespace money {

std::optional<std::string> bankFieldsError(const QJsonObject& body) {
    // The check runs only when either bank key is present. The bank name is checked first, so when
    // both are blank the bank-name message is the one returned.
    if (!body.contains("bankName") && !body.contains("bankNumber")) return std::nullopt;
    auto blank = [&](const char* key) {
        return QString::fromStdString(json::text(body.value(key))).trimmed().isEmpty();
    };
    if (blank("bankName")) return std::string("请填写开户银行");
    if (blank("bankNumber")) return std::string("请填写银行卡号");
    return std::nullopt;
}

void applyBankFields(const QJsonObject& body, Courier& courier) {
    if (!body.contains("bankName") && !body.contains("bankNumber")) return;
    // Both fields are written whenever either key is present. bankCards becomes 1 only when the
    // number is not empty.
    courier.bankName = json::text(body.value("bankName"));
    courier.bankNumber = json::text(body.value("bankNumber"));
    courier.bankCards = courier.bankNumber.empty() ? 0 : 1;
}

}  // namespace money

void LocalService::Impl::addMoneyRoutes() {
    auto route = [this](const char* method, const char* path, Handler handler) {
        routes.push_back({method, path, std::move(handler)});
    };

    // One handler factory serves all three history routes. Each handler stops when signedIn yields
    // no courier and pages that courier's records.
    auto list = [this](const char* action, const char* key, History history) {
        return [this, action, key, history](const Request& req, Response& res) {
            auto me = signedIn(req, res);
            if (!me) return;
            QJsonObject page;
            QJsonArray rows = pageOf(money.list(history, me->id), req, &page);
            json::ok(res, action, {{key, rows}, {"page", page}});
        };
    };
    route("GET", "/postman/bill", list("bill", "bill", History::Bills));
    route("GET", "/postman/credit", list("credit", "credit", History::Credit));
    route("GET", "/postman/points", list("points", "points", History::Points));

    route("POST", "/postman/withdraw", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        auto body = json::body(req);
        if (!body) return json::fail(res, "withdraw", 1, "请求格式错误");
        // The password is checked before the amount and the card. A wrong password is therefore
        // counted toward the lock even when the request would have failed anyway.
        switch (money.checkWithdrawPassword(me->id, json::text(body->value("password")))) {
            case MoneyBook::PasswordCheck::Good:
                break;
            case MoneyBook::PasswordCheck::NotSet:
                return json::fail(res, "withdraw", 1, "尚未设置提现密码");
            case MoneyBook::PasswordCheck::Wrong:
                return json::fail(res, "withdraw", 1, "提现密码错误");
            case MoneyBook::PasswordCheck::Locked:
                return json::fail(res, "withdraw", 1, "提现密码错误次数过多，请联系客服");
        }
        long long amount = 0;
        if (!isWholeHundreds(json::text(body->value("amount")), &amount))
            return json::fail(res, "withdraw", 1, "提现金额须为100的整数倍");
        // This checks the courier snapshot taken at sign-in, before the balance update below.
        if (me->bankCards == 0 || me->bankNumber.empty())
            return json::fail(res, "withdraw", 1, "请先绑定银行卡");
        bool enough = false;
        Courier after;
        couriers.update(me->id, [&](Courier& c) {
            // The balance test and the debit run in the same update callback, and after copies the
            // debited record. The 1e-9 margin lets a floating balance just under the amount
            // through: a balance of 300 allows a withdrawal of 300 and leaves 0.
            enough = c.balance + 1e-9 >= double(amount);
            if (enough) c.balance -= double(amount);
            after = c;
        });
        if (!enough) return json::fail(res, "withdraw", 1, "余额不足");
        // The bill shows the balance after the debit, floored, so 350.75 − 300 is recorded as 50.
        const QJsonObject bill{
            {"name", QString::fromStdString(after.name)},
            {"phone", QString::fromStdString(after.phone)},
            {"type", 3},
            {"amount", double(amount)},
            {"balance", qint64(std::floor(after.balance))},
            {"payType", 1},
            {"remark", u("提现到银行卡 尾号") + QString::fromStdString(tail(after.bankNumber))},
            {"createAt", QString::fromStdString(MoneyBook::now())},
            {"postman", QString::fromStdString(after.id)},
            {"card", QString::fromStdString(after.bankNumber)}};
        // The bill is put in front, so it is the first row of the next /postman/bill page.
        money.add(History::Bills, after.id, {bill});
        log("withdrawal of " + std::to_string(amount) + " by courier " + after.id);
        json::ok(res, "withdraw", {{"msg", u("提现申请已提交")}});
    });

    // ---- admin
    route("POST", "/admin/money/password", [this](const Request& req, Response& res) {
        auto body = json::body(req);
        if (!body) return bad(res, "a JSON object is needed");
        const std::string id = json::text(body->value("courierId"));
        if (!couriers.courier(id)) return bad(res, "unknown courier", 404);
        // The password must be a string, and an empty string removes the password through
        // setWithdrawPassword.
        if (!body->value("password").isString()) return bad(res, "password must be a string");
        money.setWithdrawPassword(id, body->value("password").toString().toStdString());
        json::reply(res, {{"state", 0}});
    });
    route("POST", "/admin/money/seed", [this](const Request& req, Response& res) {
        auto body = json::body(req);
        if (!body) return bad(res, "a JSON object is needed");
        const std::string id = json::text(body->value("courierId"));
        auto courier = couriers.courier(id);
        if (!courier) return bad(res, "unknown courier", 404);
        QJsonObject counts{{"state", 0}};
        for (const char* name : {"bills", "credit", "points"}) {
            // A missing or non-numeric count reads as 0 and adds nothing. Counts are capped at
            // 100000 records per history and request.
            const int n = std::clamp(body->value(name).toInt(), 0, 100000);
            if (n > 0)
                money.add(historyOf(name), id, MoneyBook::generate(historyOf(name), *courier, n));
            // Each history's reply reports the courier's total after seeding, not only the records
            // added now.
            counts.insert(name, qint64(money.count(historyOf(name), id)));
        }
        json::reply(res, counts);
    });
    // These are raw import routes /admin/money/bills, /credit and /points, one per history name.
    for (const char* name : {"bills", "credit", "points"}) {
        const std::string path = std::string("/admin/money/") + name;
        routes.push_back(
            {"POST", path, [this, name](const Request& req, Response& res) {
                 auto body = json::body(req);
                 if (!body || !body->value("records").isArray())
                     return bad(res, "{\"courierId\", \"records\": [...]} is needed");
                 const std::string id = json::text(body->value("courierId"));
                 if (!couriers.courier(id)) return bad(res, "unknown courier", 404);
                 std::vector<QJsonObject> records;
                 // Entries that are not objects are dropped. The rest are put in front in the
                 // order given.
                 for (const QJsonValue& v : body->value("records").toArray())
                     if (v.isObject()) records.push_back(v.toObject());
                 money.add(historyOf(name), id, std::move(records));
                 json::reply(res,
                             {{"state", 0}, {"count", qint64(money.count(historyOf(name), id))}});
             }});
    }
}

}  // namespace service
