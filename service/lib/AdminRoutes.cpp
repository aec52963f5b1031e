// Admin routes: how a test, the tour or a person inspects and steers the service.
#include "ServiceCore.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace service {

namespace {

using httplib::Request;
using httplib::Response;

// Every admin refusal goes through here: state 1 with the message, and status 400 unless a caller
// passes 404, 409 or 502 as below.
void bad(Response& res, const std::string& msg, int status = 400) {
    json::reply(res, QJsonObject{{"state", 1}, {"msg", QString::fromStdString(msg)}}, status);
}

// Passwords sent in applications never leave the service through its admin routes.
QJsonValue withoutPasswords(const QJsonValue& value) {
    // Any key containing "password" in any letter case has its whole value replaced by "***",
    // whatever its type. Other values are walked recursively, so nested objects and arrays of
    // objects are masked too, and scalars come back unchanged.
    if (value.isObject()) {
        QJsonObject out = value.toObject();
        for (auto it = out.begin(); it != out.end(); ++it)
            it.value() = it.key().contains("password", Qt::CaseInsensitive)
                             ? QJsonValue("***")
                             : withoutPasswords(it.value());
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray()) out.append(withoutPasswords(v));
        return out;
    }
    return value;
}

// A body that parses as a JSON object is shown masked and compact; anything else, form data or
// broken JSON included, is shown as the raw text.
QString shownBody(const std::string& body) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(body));
    if (!doc.isObject()) return QString::fromStdString(body);
    return QString::fromUtf8(
        QJsonDocument(withoutPasswords(doc.object()).toObject()).toJson(QJsonDocument::Compact));
}

// Builds the admin view of one recorded request: headers as a list of [name, value] pairs, form
// fields as one object, and files by name, file name, type and size only, never their content.
QJsonObject requestJson(const RecordedRequest& r) {
    QJsonArray headers;
    for (const auto& [name, value] : r.headers)
        headers.append(QJsonArray{QString::fromStdString(name), QString::fromStdString(value)});
    QJsonObject form;
    for (const auto& [name, value] : r.form)
        form.insert(QString::fromStdString(name), QString::fromStdString(value));
    QJsonArray files;
    for (const auto& f : r.files)
        files.append(QJsonObject{{"name", QString::fromStdString(f.name)},
                                 {"filename", QString::fromStdString(f.filename)},
                                 {"contentType", QString::fromStdString(f.contentType)},
                                 {"size", qint64(f.size)}});
    return QJsonObject{{"method", QString::fromStdString(r.method)},
                       {"path", QString::fromStdString(r.path)},
                       {"target", QString::fromStdString(r.target)},
                       {"headers", headers},
                       {"body", shownBody(r.body)},
                       {"bodySize", qint64(r.bodySize)},
                       {"form", form},
                       {"files", files}};
}

}  // namespace

void LocalService::Impl::addAdminRoutes() {
    // Appends to the same routes table that addApiRoutes fills.
    auto route = [this](const char* method, const char* path, Handler handler) {
        routes.push_back({method, path, std::move(handler)});
    };

    // ---- request log
    route("GET", "/admin/requests", [this](const Request& req, Response& res) {
        // Without a path query every recorded request is listed; with one, only those journal.to
        // gives for that path. The count of tiles served is reported apart from the list.
        std::string path = req.get_param_value("path");
        QJsonArray list;
        for (const RecordedRequest& r : path.empty() ? journal.all() : journal.to(path))
            list.append(requestJson(r));
        json::reply(res, {{"state", 0},
                          {"requests", list},
                          {"tilesServed", static_cast<qint64>(journal.tilesServed())}});
    });
    route("DELETE", "/admin/requests", [this](const Request&, Response& res) {
        journal.clear();
        json::reply(res, {{"state", 0}});
    });

    // ---- scripted replies
    route("POST", "/admin/script", [this](const Request& req, Response& res) {
        auto body = json::body(req);
        if (!body) return bad(res, "body must be a JSON object");
        std::string path = json::text(body->value("path"));
        // The prefix test refuses any path starting with "/admin", "/administer" included, so
        // admin routes cannot be scripted; a path without a leading slash is refused too.
        if (path.empty() || path[0] != '/' || path.rfind("/admin", 0) == 0)
            return bad(res, "\"path\" must be a service path such as \"/login\"");
        ScriptedReply script;
        // An absent or non-integer status means 200 and a missing contentType means JSON; the
        // range check on status waits until every field is read.
        script.status = body->value("status").toInt(200);
        script.contentType = body->value("contentType").toString("application/json").toStdString();
        QJsonValue replyBody = body->value("body");
        // A string body is replied verbatim and an object is serialized compactly; any other
        // value, an array or an absent body, becomes "{}".
        script.body =
            replyBody.isString() ? replyBody.toString().toStdString()
            : replyBody.isObject()
                ? QJsonDocument(replyBody.toObject()).toJson(QJsonDocument::Compact).toStdString()
                : std::string("{}");
        // A negative delay is raised to 0. Only "once" defaults to true; the other flags default
        // to false.
        script.delayMs = std::max(0, body->value("delayMs").toInt(0));
        script.noAnswer = body->value("noAnswer").toBool(false);
        script.once = body->value("once").toBool(true);
        script.carryOut = body->value("carryOut").toBool(false);
        script.loseAnswer = body->value("loseAnswer").toBool(false);
        // Checked after the fields are read but before journal.script, so an out-of-range status
        // records nothing.
        if (script.status < 100 || script.status > 599)
            return bad(res, "\"status\" must be an HTTP status");
        journal.script(path, script);
        json::reply(res, {{"state", 0}});
    });
    route("DELETE", "/admin/script", [this](const Request& req, Response& res) {
        std::string path = req.get_param_value("path");
        // No path query clears every script; a given path clears only that path's script.
        if (path.empty())
            journal.clearScripts();
        else
            journal.clearScript(path);
        json::reply(res, {{"state", 0}});
    });

    // ---- SMS codes
    route("GET", "/admin/code", [this](const Request& req, Response& res) {
        std::string phone = req.get_param_value("phone");
        std::string type = req.get_param_value("type");
        // Types "0" and "1" map to code kinds 0 and 1; anything else, or no type at all, is passed
        // as -1.
        int kind = type == "0" ? 0 : type == "1" ? 1 : -1;
        std::string code = couriers.lastCode(phone, kind);
        if (code.empty()) return bad(res, "no code was sent to that phone", 404);
        json::reply(res, {{"state", 0},
                          {"phone", QString::fromStdString(phone)},
                          {"code", QString::fromStdString(code)}});
    });

    // ---- the clock of the time limits (code lifetime, sign-in limits, lockouts)
    route("POST", "/admin/clock", [this](const Request& req, Response& res) {
        auto body = json::body(req);
        const QJsonValue step = body ? body->value("advanceMs") : QJsonValue();
        // The step must be a JSON number from 0 to 366 days of milliseconds (31,622,400,000). It
        // is truncated to whole milliseconds, and the reply carries the clock's total offset.
        if (!step.isDouble() || step.toDouble() < 0 || step.toDouble() > 366.0 * 86400000)
            return bad(res, "\"advanceMs\" must be a number of milliseconds, 0 to a year");
        clock.advance(std::chrono::milliseconds(qint64(step.toDouble())));
        json::reply(res, {{"state", 0}, {"offsetMs", qint64(clock.offset().count())}});
    });

    // ---- couriers
    route("GET", "/admin/couriers", [this](const Request&, Response& res) {
        QJsonArray list;
        for (const Courier& c : couriers.couriers()) {
            // The admin view adds the push id to the record that json::postman builds.
            QJsonObject record = json::postman(c);
            record.insert("pushId", QString::fromStdString(c.pushId));
            list.append(record);
        }
        json::reply(res, {{"state", 0}, {"couriers", list}});
    });
    route("POST", "/admin/couriers", [this](const Request& req, Response& res) {
        auto body = json::body(req);
        if (!body) return bad(res, "body must be a JSON object");
        Courier courier;
        courier.id = json::text(body->value("id"));
        json::applyCourierFields(*body, courier);
        // A courier may be added with no phone; only a phone that is given must be valid.
        if (!courier.phone.empty() && !CourierDirectory::isValidPhone(courier.phone))
            return bad(res, "\"phone\" must be an 11-digit mobile number");
        std::string id = couriers.addCourier(courier);
        // addCourier answers a clash with an empty id, which is reported as 409.
        if (id.empty()) return bad(res, "a courier with that phone or id exists", 409);
        json::reply(res, {{"state", 0}, {"postman", json::postman(*couriers.courier(id))}});
    });
    route("GET", "/admin/couriers/", [this](const Request& req, Response& res) {
        // Everything after "/admin/couriers/" is taken as the courier id, here and in the update
        // route below.
        auto courier = couriers.courier(req.path.substr(std::string("/admin/couriers/").size()));
        if (!courier) return bad(res, "no such courier", 404);
        QJsonObject record = json::postman(*courier);
        record.insert("pushId", QString::fromStdString(courier->pushId));
        json::reply(res, {{"state", 0}, {"postman", record}});
    });
    route("POST", "/admin/couriers/", [this](const Request& req, Response& res) {
        std::string id = req.path.substr(std::string("/admin/couriers/").size());
        auto body = json::body(req);
        if (!body) return bad(res, "body must be a JSON object");
        // update returns false for an unknown id, so fields are applied only to an existing
        // record, which is then re-read for the reply.
        if (!couriers.update(id, [&](Courier& c) { json::applyCourierFields(*body, c); }))
            return bad(res, "no such courier", 404);
        json::reply(res, {{"state", 0}, {"postman", json::postman(*couriers.courier(id))}});
    });
    route("POST", "/admin/sessions", [this](const Request& req, Response& res) {
        auto body = json::body(req);
        std::string id = body ? json::text(body->value("courierId")) : std::string();
        if (!couriers.courier(id)) return bad(res, "no such courier", 404);
        // Hands out a session already bound to the courier, the same binding /login makes after a
        // sign-in, with no code or password needed.
        std::string session = couriers.startSession();
        couriers.bindSession(session, id);
        json::reply(res, {{"state", 0}, {"sessionId", QString::fromStdString(session)}});
    });

    // ---- pushes
    route("POST", "/admin/push", [this](const Request& req, Response& res) {
        auto body = json::body(req);
        if (!body) return bad(res, "body must be a JSON object");
        std::string registrationId = json::text(body->value("registrationId"));
        // An explicit registrationId wins. Otherwise the courier's push id is used; an unknown
        // courier, or one with no push id, leaves it empty and the request is refused.
        if (registrationId.empty()) {
            auto courier = couriers.courier(json::text(body->value("courierId")));
            if (courier) registrationId = courier->pushId;
        }
        if (registrationId.empty())
            return bad(res, "give \"registrationId\" or a \"courierId\" with a push id");
        std::string contentType = json::text(body->value("content_type"));
        // kind defaults to "message"; a notification defaults to badge 1 and sound "default".
        std::string kind = body->value("kind").toString("message").toStdString();
        std::string error;
        bool ok = false;
        if (kind == "notification")
            ok = publishNotification(
                registrationId, contentType, body->value("data").toObject(),
                body->value("alert").toString().toStdString(), body->value("badge").toInt(1),
                body->value("sound").toString("default").toStdString(), &error);
        else if (kind == "message")
            ok = publishMessage(registrationId, contentType, body->value("extras").toObject(),
                                &error);
        else
            return bad(res, "\"kind\" is \"message\" or \"notification\"");
        // A failed publish is answered with 502 and the publisher's error text.
        if (!ok) return bad(res, error, 502);
        json::reply(res, {{"state", 0}});
    });

    // ---- orders, batches, jobs
    auto dispatchOffer = [this](const Request& req, Response& res, const char* contentType,
                                const char* key) {
        auto body = json::body(req);
        if (!body) return bad(res, "body must be a JSON object");
        std::string courierId = json::text(body->value("courierId"));
        // push defaults to true, and via selects a notification only when it is exactly
        // "notification". The three control keys are then stripped, so only the record's own
        // fields reach the order book.
        bool pushIt = body->value("push").toBool(true);
        bool asNotification = body->value("via").toString() == "notification";
        QJsonObject fields = *body;
        for (const char* control : {"courierId", "push", "via"}) fields.remove(control);
        // The record is placed at the default position unless the named courier exists and has a
        // position other than (0, 0), which is treated as no position.
        auto [lat, lon] = defaultPosition();
        if (!courierId.empty()) {
            if (auto courier = couriers.courier(courierId);
                courier && (courier->latitude != 0 || courier->longitude != 0))
                std::tie(lat, lon) = std::pair{courier->latitude, courier->longitude};
        }
        std::string kind = contentType;
        // Any content type other than ordernew or batchnew (here businessnew) adds a job.
        QJsonObject record = kind == "ordernew"   ? orders.addOrder(fields, lat, lon)
                             : kind == "batchnew" ? orders.addBatch(fields, lat, lon)
                                                  : orders.addJob(fields, lat, lon);
        std::string error;
        // With push false nothing is offered and pushed is 0; pushError appears only when offer
        // set an error.
        int reached = pushIt ? offer(contentType, record, courierId, asNotification, &error) : 0;
        QJsonObject reply{{"state", 0}, {key, record}, {"pushed", reached}};
        if (!error.empty()) reply.insert("pushError", QString::fromStdString(error));
        json::reply(res, reply);
    };
    route("POST", "/admin/orders", [dispatchOffer](const Request& req, Response& res) {
        dispatchOffer(req, res, "ordernew", "order");
    });
    route("POST", "/admin/batches", [dispatchOffer](const Request& req, Response& res) {
        dispatchOffer(req, res, "batchnew", "batch");
    });
    route("POST", "/admin/jobs", [dispatchOffer](const Request& req, Response& res) {
        dispatchOffer(req, res, "businessnew", "job");
    });
    route("POST", "/admin/orders/generate", [this](const Request& req, Response& res) {
        auto body = json::body(req);
        // A count of 1 or more can only come from a parsed body, so the reads of body below follow
        // from this check.
        int count = body ? body->value("count").toInt(0) : 0;
        if (count < 1 || count > 100000) return bad(res, "\"count\" must be 1 to 100000");
        auto [lat, lon] = defaultPosition();
        // Missing or non-numeric coordinates keep the default position.
        lat = body->value("latitude").toDouble(lat);
        lon = body->value("longitude").toDouble(lon);
        QJsonArray ids;
        for (int i = 0; i < count; ++i) {
            // Spread the orders over about 10 km around the point, three kinds in turn.
            double angle = i * 2.399963, radius = 0.09 * std::sqrt((i + 1.0) / count);
            QJsonObject fields{{"type", i % 3 + 1},
                               {"startLatitude", lat + radius * std::sin(angle)},
                               {"startLongitude", lon + radius * std::cos(angle)}};
            // Only the new ids are returned. The centre is passed as addOrder's lat and lon, as
            // dispatchOffer passes its position.
            ids.append(orders.addOrder(fields, lat, lon).value("id"));
        }
        json::reply(res, {{"state", 0}, {"ids", ids}});
    });
}

}  // namespace service
