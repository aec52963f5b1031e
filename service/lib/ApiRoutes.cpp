// The app-facing routes of the local service.
#include "Geo.h"
#include "PushTopics.h"
#include "ServiceCore.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>

namespace service {

namespace {

using httplib::Request;
using httplib::Response;

// Turns the UTF-8 source literals, such as catalogue names and refusal texts, into QStrings.
QString u(const char* text) { return QString::fromUtf8(text); }

// Parses the whole string as a finite double: "", "12abc", "5 ", "inf" and "nan" give nullopt. A
// leading space, as in " 5", is skipped by strtod and accepted.
std::optional<double> number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A missing or unparsable parameter gives the fallback. Otherwise the value is clamped to [low,
// high] and truncated, so with low 1 and high 10000 a limit of "0" becomes 1, "2.7" becomes 2 and
// "1e9" becomes 10000.
int intParam(const Request& req, const char* name, int fallback, int low, int high) {
    auto value = number(req.get_param_value(name));
    if (!value) return fallback;
    return int(std::clamp(*value, double(low), double(high)));
}

// Keeps the first three and last four characters, so "12345678901" becomes "123****8901"; anything
// shorter than 7 characters is masked entirely.
std::string maskPhone(const std::string& phone) {
    if (phone.size() < 7) return "***";
    return phone.substr(0, 3) + "****" + phone.substr(phone.size() - 4);
}

bool isIdentityNumber(const std::string& text) {
    // Eighteen characters: seventeen digits, then a digit or an X in either case. The pattern is
    // compiled once.
    static const std::regex pattern("^[0-9]{17}[0-9Xx]$");
    return std::regex_match(text, pattern);
}

QJsonObject pageObject(int page, int limit, int total) {
    // maxPage rounds total / limit up and is at least 1, so total 25 with limit 10 gives 3 and
    // total 0 gives 1. offset is (page - 1) * limit, and next is set while page < maxPage.
    int maxPage = limit > 0 ? std::max(1, (total + limit - 1) / limit) : 1;
    return QJsonObject{{"page", page},
                       {"limit", limit},
                       {"total", total},
                       {"maxPage", maxPage},
                       {"offset", (page - 1) * limit},
                       {"previous", page > 1},
                       {"next", page < maxPage},
                       {"ext", ""}};
}

QJsonArray rows(const std::vector<QJsonObject>& records) {
    QJsonArray out;
    for (const QJsonObject& record : records) out.append(record);
    return out;
}

// The service catalogue: categories, their groups, and the items a provider chooses.
QJsonArray catalogue() {
    // Parent ids come from dividing by 10, so item 111's pid is group 11 and group 11's pid is
    // category 1; categories have pid 0. The whole tree is rebuilt on every call.
    auto item = [](int id, const char* name, int aptitude) {
        return QJsonObject{{"id", id},
                           {"name", u(name)},
                           {"pid", id / 10},
                           {"aptitude", aptitude},
                           {"createAt", "2016-01-01 00:00:00"},
                           {"icon", ""}};
    };
    auto group = [](int id, const char* name, QJsonArray items) {
        return QJsonObject{{"id", id},
                           {"name", u(name)},
                           {"pid", id / 10},
                           {"items", items},
                           {"createAt", "2016-01-01 00:00:00"},
                           {"icon", ""}};
    };
    auto category = [](int id, const char* name, QJsonArray groups) {
        return QJsonObject{{"id", id},  {"name", u(name)}, {"pid", 0},
                           {"hot", 1},  {"items", groups}, {"createAt", "2016-01-01 00:00:00"},
                           {"icon", ""}};
    };
    return QJsonArray{
        category(
            1, "家政服务",
            QJsonArray{
                group(10, "保洁", QJsonArray{item(101, "日常保洁", 0), item(102, "深度保洁", 0)}),
                group(11, "护理", QJsonArray{item(111, "月嫂", 1), item(112, "育儿嫂", 1)})}),
        category(
            2, "维修服务",
            QJsonArray{
                group(20, "家电", QJsonArray{item(201, "空调维修", 1), item(202, "洗衣机维修", 0)}),
                group(21, "水电", QJsonArray{item(211, "水管疏通", 0), item(212, "电路维修", 1)})}),
        category(3, "搬家服务",
                 QJsonArray{group(30, "搬运", QJsonArray{item(301, "小件搬运", 0)})}),
    };
}

std::optional<int> aptitudeOfItem(long long id) {
    // Searches only the third level, the items, of a freshly built catalogue, so a category or
    // group id is not found. nullopt is how the choose route refuses an id.
    for (const auto& c : catalogue())
        for (const auto& g : c.toObject().value("items").toArray())
            for (const auto& i : g.toObject().value("items").toArray())
                if (i.toObject().value("id").toInteger() == id)
                    return i.toObject().value("aptitude").toInt();
    return std::nullopt;
}

// Admitted couriers, off duty (2) or on duty (3), take offers.
bool takesOffers(const Courier& courier) { return courier.state == 2 || courier.state == 3; }

// A job goes to its provider, and while it is open (2) to the couriers it is offered to:
// providers who may grab it. To anyone else (another provider's job, with its customer's
// phone, address and evaluation, or an open job to an errand courier) it reads as unknown.
bool mayReadJob(const QJsonObject& job, const Courier& me) {
    // A courier's own job is always readable, whatever its state.
    if (json::text(job.value("postmanId")) == me.id) return true;
    // Otherwise only an open job (state 2) is readable, and only by a provider (type 1) in state 2
    // or 3.
    return job.value("state").toInt() == 2 && me.type == 1 && takesOffers(me);
}

}  // namespace

void LocalService::Impl::addApiRoutes() {
    // Appends to the same routes table that addAdminRoutes fills.
    auto route = [this](const char* method, const char* path, Handler handler) {
        routes.push_back({method, path, std::move(handler)});
    };

    // ---- SMS codes
    route("GET", "/code", [this](const Request& req, Response& res) {
        ensureSession(req, res);
        std::string phone = req.get_param_value("phone");
        std::string type = req.get_param_value("type");
        if (!CourierDirectory::isValidPhone(phone))
            return json::reply(res, {{"action", "code"},
                                     {"state", 1},
                                     {"result", false},
                                     {"msg", u("手机号码格式不正确")}});
        if (type != "0" && type != "1")
            return json::reply(res, {{"action", "code"},
                                     {"state", 1},
                                     {"result", false},
                                     {"msg", u("验证码类型不正确")}});
        int kind = type == "0" ? 0 : 1;
        // issueCode gives nullopt when it will not send a new code yet; that refusal is answered
        // without logging any code.
        const std::optional<std::string> issued = couriers.issueCode(phone, kind);
        if (!issued)
            return json::reply(res, {{"action", "code"},
                                     {"state", 1},
                                     {"result", false},
                                     {"msg", u("验证码发送过于频繁，请稍后再试")}});
        const std::string& code = *issued;
        // This line stands in for the SMS gateway: it is how a person running the service
        // reads the code. Tests read it through lastCode() instead.
        log(std::string("[sms] ") + (kind == 0 ? "sign-in" : "receiver") + " code for " +
            maskPhone(phone) + ": " + code);
        json::reply(res, {{"action", "code"}, {"state", 0}, {"result", true}});
    });

    // ---- sign-in, both modes
    route("POST", "/login", [this](const Request& req, Response& res) {
        // The session is bound to the courier only at the end, after the account is found and is
        // not disabled.
        std::string session = ensureSession(req, res);
        auto body = json::body(req);
        if (!body) return json::fail(res, "login", 1, "请求格式错误");
        QJsonObject info = body->value("loginInfo").toObject();
        QJsonObject position = body->value("position").toObject();
        // Mode 1 signs in with a phone and a kind-0 SMS code; mode 2 uses a saved session id plus
        // the phone. A missing mode reads as -1 and is refused.
        int mode = info.value("mode").toInt(-1);
        std::string phone = json::text(info.value("phone"));
        std::optional<Courier> courier;
        if (mode == 1) {
            if (!CourierDirectory::isValidPhone(phone))
                return json::fail(res, "login", 1, "手机号码格式不正确");
            // Only Right goes on; Wrong and TooManyTries each end the request with their own
            // refusal.
            switch (couriers.checkCode(phone, 0, json::text(info.value("code")))) {
                case CourierDirectory::CodeCheck::Right:
                    break;
                case CourierDirectory::CodeCheck::Wrong:
                    return json::fail(res, "login", 1, "验证码错误或已过期");
                case CourierDirectory::CodeCheck::TooManyTries:
                    return json::fail(res, "login", 1, "验证码错误次数过多，请稍后再试");
            }
            courier = couriers.courierByPhone(phone);
            // A checked code for an unknown number creates a courier holding only that phone, then
            // re-reads it by its new id.
            if (!courier) {
                // First sign-in of a number registers it: a courier who has yet to apply.
                Courier fresh;
                fresh.phone = phone;
                std::string id = couriers.addCourier(fresh);
                courier = couriers.courier(id);
                log("registered courier " + id + " for " + maskPhone(phone));
            }
        } else if (mode == 2) {
            std::string saved = json::text(info.value("sessionId"));
            // An empty saved id skips the lookup, and an unknown one leaves courier empty; both
            // fail below with state 3.
            auto id = saved.empty() ? std::nullopt : couriers.courierOfSession(saved);
            if (id) courier = couriers.courier(*id);
            // The saved session signs in again only beside the phone it was signed in with.
            if (!courier || phone.empty() || phone != courier->phone)
                return json::fail(res, "login", 3, "登录已失效,请重新登录");
        } else {
            return json::fail(res, "login", 1, "登录方式不正确");
        }
        double lon = position.value("longitude").toDouble(),
               lat = position.value("latitude").toDouble();
        // A position is stored only when it is not (0, 0) and both parts are in range; a bad or
        // missing one is ignored and sign-in goes on. The re-read puts the new position in the
        // reply.
        if ((lat != 0 || lon != 0) && std::fabs(lat) <= 90 && std::fabs(lon) <= 180) {
            couriers.update(courier->id, [&](Courier& c) {
                c.latitude = lat;
                c.longitude = lon;
            });
            courier = couriers.courier(courier->id);
        }
        QJsonObject reply{{"action", "login"},
                          {"postman", json::postman(*courier)},
                          {"zone", QString::fromStdString(courier->zone)},
                          {"clientType", 2}};
        // A disabled account (negative state) still gets its record and zone back, but with state
        // 1 and no session bound.
        if (courier->state < 0) {
            reply.insert("state", 1);
            reply.insert("msg", u("账号已停用,请联系客服"));
            return json::reply(res, reply);
        }
        couriers.bindSession(session, courier->id);
        reply.insert("state", 0);
        json::reply(res, reply);
    });

    // ---- profile
    // A courier reads their own record only; another id reads as unknown, so that ids cannot
    // be probed either.
    route("GET", "/profile", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        // A missing id parameter fails the same way as another courier's id.
        if (req.get_param_value("id") != me->id) return json::fail(res, "profile", 1, "用户不存在");
        json::ok(res, "profile", {{"postman", json::postman(*me)}});
    });

    route("POST", "/postman/pushid", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        auto body = json::body(req);
        std::string pushId = body ? json::text(body->value("pushId")) : std::string();
        // The id is checked with push::isValidRegistrationId before it replaces the stored one.
        if (!push::isValidRegistrationId(pushId))
            return json::fail(res, "pushid", 1, "推送标识无效");
        couriers.update(me->id, [&](Courier& c) { c.pushId = pushId; });
        json::ok(res, "pushid");
    });

    route("POST", "/postman/position", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        auto body = json::body(req);
        // Both coordinates must be JSON numbers, so quoted numbers are refused here, unlike the
        // query coordinates of /order/list.
        if (!body || !body->value("longitude").isDouble() || !body->value("latitude").isDouble())
            return json::fail(res, "position", 1, "位置信息不正确");
        double lon = body->value("longitude").toDouble(), lat = body->value("latitude").toDouble();
        if (std::fabs(lat) > 90 || std::fabs(lon) > 180)
            return json::fail(res, "position", 1, "位置信息不正确");
        couriers.update(me->id, [&](Courier& c) {
            c.latitude = lat;
            c.longitude = lon;
        });
        json::ok(res, "position");
    });

    route("POST", "/postman/setup", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        auto body = json::body(req);
        int work = body ? body->value("work").toInt(0) : 0;
        if (work != 1 && work != 2) return json::fail(res, "setup", 1, "参数错误");
        // Only a courier in state 2 or 3 may switch; state 1 and every other state get different
        // refusals.
        if (me->state != 2 && me->state != 3)
            return json::fail(res, "setup", 1,
                              me->state == 1 ? "身份信息正在审核" : "您还未通过审核,无法接单");
        // work 1 sets state 3 (on duty) and work 2 sets state 2 (off duty).
        couriers.update(me->id, [&](Courier& c) { c.state = work == 1 ? 3 : 2; });
        json::ok(res, "setup");
    });

    // ---- offers: grab and refuse
    auto grab = [this](const Request& req, Response& res, OrderBook::Kind kind,
                       const std::string& id) {
        auto me = signedIn(req, res);
        if (!me) return;
        if (!takesOffers(*me)) return json::fail(res, "catch", 1, "您还未通过审核,无法接单");
        // Jobs may be grabbed only by providers (type 1); orders and batches only by couriers of
        // any other type.
        if ((kind == OrderBook::Kind::Job) != (me->type == 1))
            return json::fail(
                res, "catch", 1,
                kind == OrderBook::Kind::Job ? "您不是服务商,无法接此单" : "服务商无法接跑腿单");
        // grab answers with a refusal text or an empty string; the courier's currentOrders count
        // rises only when it is empty.
        std::string refusal = orders.grab(kind, id, me->id);
        if (!refusal.empty()) return json::fail(res, "catch", 1, refusal);
        couriers.update(me->id, [](Courier& c) { c.currentOrders += 1; });
        json::ok(res, "catch");
    };
    route("POST", "/postman/order/catch", [grab](const Request& req, Response& res) {
        auto body = json::body(req);
        // The order id comes from the JSON body, while the batch and job routes below read it from
        // the query.
        grab(req, res, OrderBook::Kind::Order,
             body ? json::text(body->value("id")) : std::string());
    });
    route("GET", "/postman/order/batch/catch", [grab](const Request& req, Response& res) {
        grab(req, res, OrderBook::Kind::Batch, req.get_param_value("id"));
    });
    route("GET", "/postman/business/catch", [grab](const Request& req, Response& res) {
        grab(req, res, OrderBook::Kind::Job, req.get_param_value("id"));
    });
    route("POST", "/postman/order/refuse", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        auto body = json::body(req);
        std::string refusal = orders.refuse(
            OrderBook::Kind::Order, body ? json::text(body->value("id")) : std::string(), me->id);
        if (!refusal.empty()) return json::fail(res, "refuse", 1, refusal);
        json::ok(res, "refuse");
    });
    route("GET", "/postman/business/refuse", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        std::string refusal =
            orders.refuse(OrderBook::Kind::Job, req.get_param_value("id"), me->id);
        if (!refusal.empty()) return json::fail(res, "refuse", 1, refusal);
        json::ok(res, "refuse");
    });

    // ---- lists
    route("GET", "/order/list", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        // page is held to 1..100000 and limit to 1..10000, with defaults of 1 and 10.
        int page = intParam(req, "page", 1, 1, 100000);
        int limit = intParam(req, "limit", 10, 1, 10000);
        auto lon = number(req.get_param_value("longitude"));
        auto lat = number(req.get_param_value("latitude"));
        // Each coordinate falls back on its own to the courier's stored one when absent,
        // unparsable or out of range.
        double la = lat && std::fabs(*lat) <= 90 ? *lat : me->latitude;
        double lo = lon && std::fabs(*lon) <= 180 ? *lon : me->longitude;
        auto found = orders.nearby(la, lo, page, limit, me->id);
        json::ok(res, "list",
                 {{"page", pageObject(page, limit, found.total)}, {"orders", rows(found.rows)}});
    });
    route("GET", "/postman/order/list", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        int page = intParam(req, "page", 1, 1, 100000);
        int limit = intParam(req, "limit", 10, 1, 10000);
        std::string state = req.get_param_value("state");
        // state must be "1" or "2"; ofCourier gets true for "2".
        if (state != "1" && state != "2") return json::fail(res, "list", 1, "参数错误");
        auto found = orders.ofCourier(me->id, state == "2", page, limit);
        json::ok(res, "list",
                 {{"page", pageObject(page, limit, found.total)}, {"orders", rows(found.rows)}});
    });
    // The jobs asked for by id that the courier may read; the others are left out.
    route("GET", "/business/details", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        std::vector<std::string> ids;
        std::string text = req.get_param_value("id");
        std::size_t start = 0;
        // Splits on commas and drops empty pieces, so "a,,b," gives a and b. The <= lets the piece
        // after the last comma be read; start then passes the end and the loop stops. An empty
        // parameter gives an empty id list.
        while (start <= text.size()) {
            std::size_t end = text.find(',', start);
            if (end == std::string::npos) end = text.size();
            if (end > start) ids.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        std::vector<QJsonObject> jobs = orders.jobs(ids);
        // Jobs the courier may not read are dropped silently, so they look the same as ids that do
        // not exist.
        std::erase_if(jobs, [&](const QJsonObject& job) { return !mayReadJob(job, *me); });
        json::ok(res, "details", {{"business", rows(jobs)}});
    });
    // An order's detail (its receiver's name, phone and address) goes only to the courier who
    // holds it; any other order reads as unknown.
    route("GET", "/order/detailWithPostman", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        auto order = orders.find(OrderBook::Kind::Order, req.get_param_value("id"));
        // A missing order and one held by another courier get the same reply.
        if (!order || json::text(order->value("postman")) != me->id)
            return json::fail(res, "detail", 1, "订单不存在");
        json::ok(res, "detail", {{"order", *order}});
    });

    // ---- application: uploads, identity, services
    route("POST", "/img/upload", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        if (!req.is_multipart_form_data()) return json::fail(res, "upload", 1, "请使用表单上传");
        // A part named "path", if present, gives the folder for every file of the request.
        std::string folder =
            req.has_file("path") ? req.get_file_value("path").content : std::string();
        QJsonArray urls;
        for (const auto& [name, part] : req.files) {
            // Parts without a file name, such as the path field, are not stored.
            if (part.filename.empty()) continue;
            auto stored = uploads->store(me->id, folder, part.filename, part.content);
            // A failed store ends the whole request with a refusal, even when earlier parts of it
            // were already stored.
            if (!stored) return json::fail(res, "upload", 1, "文件保存失败");
            // Each URL is baseUrl plus "/img/" plus the stored name, the form that the /img/ route
            // below reads back.
            urls.append(QString::fromStdString(baseUrl() + "/img/" + *stored));
        }
        if (urls.isEmpty()) return json::fail(res, "upload", 1, "没有上传文件");
        json::ok(res, "upload", {{"urls", urls}});
    });
    // A stored file goes only to a session of the courier who uploaded it; to anyone else it
    // does not exist. A head photo is read at the address the app records for it.
    route("GET", "/img/", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        // Drops the five characters of "/img/" to leave the stored relative name.
        std::string relative = req.path.substr(5);
        // A non-empty result from headPhotoPath replaces the name, so the recorded head-photo
        // address reaches the stored file.
        if (std::string head = UploadStore::headPhotoPath(relative); !head.empty()) relative = head;
        // Ownership compares UploadStore::ownerOf of the name with safeName of the courier's id.
        // Another courier's file is never read and gets the same 404 as a missing one.
        bool own = UploadStore::ownerOf(relative) == UploadStore::safeName(me->id);
        auto content = own ? uploads->read(relative) : std::nullopt;
        if (!content) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        // The content type follows only the request path's extension: ".png" is served as PNG and
        // anything else as an octet stream.
        bool png = req.path.size() > 4 && req.path.substr(req.path.size() - 4) == ".png";
        res.set_content(*content, png ? "image/png" : "application/octet-stream");
    });
    route("POST", "/postman/modify", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        auto body = json::body(req);
        if (!body) return json::fail(res, "modify", 1, "请求格式错误");
        std::string identity = json::text(body->value("identity"));
        // The identity number is checked only when the key is present.
        if (body->contains("identity") && !isIdentityNumber(identity))
            return json::fail(res, "modify", 1, "身份证号码格式不正确");
        // An application needs all five keys and is refused once the courier is past states 0 and
        // 1; an accepted one sets state 1 in the update below.
        bool application = body->contains("name") && body->contains("identity") &&
                           body->contains("identityPic1") && body->contains("identityPic2") &&
                           body->contains("identityPic3");
        if (application && me->state != 0 && me->state != 1)
            return json::fail(res, "modify", 1, "您已通过审核");
        // Every check, bank fields and then account fields, runs before the update, so a refused
        // request writes nothing.
        if (auto refusal = money::bankFieldsError(*body))
            return json::fail(res, "modify", 1, *refusal);
        if (auto refusal = account::fieldsError(*body, *me, couriers))
            return json::fail(res, "modify", 1, *refusal);
        // The application's own fields only; the rest of the record is not the courier's to set.
        QJsonObject fields;
        // Only these keys go to applyCourierFields; bank and account fields are applied from the
        // full body by their own helpers.
        for (const char* key : {"name", "icon", "identity", "identityPic1", "identityPic2",
                                "identityPic3", "workLife", "aptitude", "zone", "city"})
            if (body->contains(key)) fields.insert(key, body->value(key));
        // One update applies all three groups; account::applyFields also sets the password in the
        // account book inside this callback.
        couriers.update(me->id, [&](Courier& c) {
            json::applyCourierFields(fields, c);
            money::applyBankFields(*body, c);
            account::applyFields(*body, c, accounts);
            if (application) c.state = 1;
        });
        json::ok(res, "modify");
    });
    route("GET", "/business/category/list", [this](const Request& req, Response& res) {
        if (!signedIn(req, res)) return;
        QJsonArray categories = catalogue();
        json::ok(res, "list",
                 {{"categorys", categories},
                  {"page", pageObject(1, int(categories.size()), int(categories.size()))}});
    });
    route("POST", "/postman/business/choose", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        auto body = json::body(req);
        QJsonArray chosen = body ? body->value("category").toArray() : QJsonArray{};
        std::vector<long long> ids;
        for (const auto& value : chosen) {
            // Numbers and numeric strings both become ids. An id that is not a catalogue item
            // refuses the whole choice before anything is saved.
            long long id = value.toVariant().toLongLong();
            if (!aptitudeOfItem(id)) return json::fail(res, "choose", 1, "服务项目不存在");
            ids.push_back(id);
        }
        // An empty or missing category array is refused too.
        if (ids.empty()) return json::fail(res, "choose", 1, "请选择服务项目");
        couriers.update(me->id, [&](Courier& c) {
            // The choice replaces any earlier one and makes the courier a provider (type 1), the
            // type that job grabs require.
            c.categories = ids;
            c.type = 1;
        });
        json::ok(res, "choose");
    });

    // ---- maps
    route("GET", "/reverse", [](const Request& req, Response& res) {
        // Needs no sign-in; reverseReply sets the status through its reference, and the body is
        // always sent as JSON.
        int status = 200;
        std::string body =
            geo::reverseReply(req.get_param_value("lat"), req.get_param_value("lon"), status);
        res.status = status;
        res.set_content(body, "application/json");
    });
}

}  // namespace service
