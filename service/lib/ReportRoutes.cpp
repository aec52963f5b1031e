// The couriers' reports: monthly figures, notices and feedback, with the admin routes that
// seed them.
#include "ServiceCore.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace service {

namespace {

using httplib::Request;
using httplib::Response;

// Counted as QString length, which is UTF-16 code units, and checked on the untrimmed text.
constexpr int kMaxProposalChars = 2000;

// Parses the text as a double, so "2.7" or "1e3" pass, then clamps it to [low, high] and
// truncates: "2.7" gives 2, and "-5" with low 1 gives 1. Empty, partly numeric text such as "3x",
// and "nan" or "inf" return the fallback.
int intParam(const Request& req, const char* name, int fallback, int low, int high) {
    const std::string text = req.get_param_value(name);
    if (text.empty()) return fallback;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return fallback;
    return int(std::clamp(value, double(low), double(high)));
}

// The error shape of the admin routes: state 1 and msg, with HTTP 400 unless another status is
// given.
void bad(Response& res, const std::string& msg, int status = 400) {
    json::reply(res, QJsonObject{{"state", 1}, {"msg", QString::fromStdString(msg)}}, status);
}

// A tag flag of the feedback body: 0 or 1 as a number.
std::optional<int> flag(const QJsonObject& body, const char* key) {
    // Only a JSON number equal to 0 or 1 passes; true, "1", 0.5 or a missing key give nullopt,
    // which the feedback route refuses.
    const QJsonValue value = body.value(key);
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    if (number != 0 && number != 1) return std::nullopt;
    return int(number);
}

}  // namespace

void LocalService::Impl::addReportRoutes() {
    auto route = [this](const char* method, const char* path, Handler handler) {
        routes.push_back({method, path, std::move(handler)});
    };

    // ---- the app's routes
    route("GET", "/postman/situation", [this](const Request& req, Response& res) {
        auto courier = signedIn(req, res);
        if (!courier) return;
        QJsonObject figures;
        // False only means a date did not parse; an unknown courier or an empty range still
        // answers with zero figures.
        if (!reports.situation(courier->id, req.get_param_value("from"), req.get_param_value("to"),
                               &figures))
            return json::fail(res, "situation", 1, "日期格式错误");
        json::ok(res, "situation", figures);
    });
    route("GET", "/notice", [this](const Request& req, Response& res) {
        if (!signedIn(req, res)) return;
        // The page is at least 1; a limit of 0 is allowed and yields an empty list.
        const int page = intParam(req, "page", 1, 1, 1000000);
        const int limit = intParam(req, "limit", 20, 0, 10000000);
        json::ok(res, "notice", {{"notices", reports.notices(page, limit)}});
    });
    route("GET", "/postman/suggestion/list", [this](const Request& req, Response& res) {
        auto courier = signedIn(req, res);
        if (!courier) return;
        const int page = intParam(req, "page", 1, 1, 1000000);
        const int limit = intParam(req, "limit", 20, 0, 10000000);
        json::ok(res, "suggestionList",
                 {{"suggestions", reports.suggestions(courier->id, page, limit)}});
    });
    route("POST", "/postman/suggestion", [this](const Request& req, Response& res) {
        auto courier = signedIn(req, res);
        if (!courier) return;
        auto body = json::body(req);
        if (!body) return json::fail(res, "suggestion", 1, "请求格式错误");
        QJsonObject record;
        bool anyTag = false;
        // All four tags must be present as 0 or 1, and at least one must be 1.
        for (const char* key : {"validation", "touch", "distance", "other"}) {
            auto value = flag(*body, key);
            if (!value) return json::fail(res, "suggestion", 1, "标签格式错误");
            anyTag = anyTag || *value == 1;
            record.insert(key, *value);
        }
        if (!anyTag) return json::fail(res, "suggestion", 1, "请选择标签");
        const QString proposal = body->value("proposal").toString();
        // A proposal of only whitespace, or one that is missing or not a string, is refused as
        // empty.
        if (proposal.trimmed().isEmpty())
            return json::fail(res, "suggestion", 1, "请输入您的宝贵意见");
        if (proposal.size() > kMaxProposalChars)
            return json::fail(res, "suggestion", 1, "意见内容过长");
        record.insert("proposal", proposal);
        // The courier's name, phone and icon are copied in at submission, so the stored feedback
        // keeps the values of that moment.
        record.insert("postmanName", QString::fromStdString(courier->name));
        record.insert("postmanPhone", QString::fromStdString(courier->phone));
        record.insert("postmanIcon", QString::fromStdString(courier->icon));
        // addSuggestion fills in sid, postman, createAt and the answer fields; the reply reports
        // success only and does not echo the record.
        reports.addSuggestion(courier->id, record);
        json::ok(res, "suggestion");
    });

    // ---- admin: seeding
    route("POST", "/admin/situation", [this](const Request& req, Response& res) {
        auto body = json::body(req);
        if (!body) return bad(res, "body must be a JSON object");
        const std::string id = json::text(body->value("courierId"));
        if (!couriers.courier(id)) return bad(res, "no such courier", 404);
        // toInt(0) turns a missing or fractional value into 0, which the range check then refuses.
        const int year = body->value("year").toInt(0), month = body->value("month").toInt(0);
        if (year < 1900 || year > 9999 || month < 1 || month > 12)
            return bad(res, "\"year\" and \"month\" (1 to 12) are required");
        // The whole body goes in; setMonth keeps only the figure keys, so courierId, year and
        // month are not stored.
        reports.setMonth(id, year, month, *body);
        json::reply(res, {{"state", 0}});
    });
    route("POST", "/admin/notices", [this](const Request& req, Response& res) {
        auto body = json::body(req);
        if (!body) return bad(res, "body must be a JSON object");
        QJsonObject notice;
        // Only these keys are copied; when createAt is left out, addNotice stamps it.
        for (const char* key : {"subject", "content", "createAt"})
            if (body->contains(key)) notice.insert(key, body->value(key));
        json::reply(res, {{"state", 0}, {"notice", reports.addNotice(notice)}});
    });
    route("DELETE", "/admin/notices", [this](const Request&, Response& res) {
        reports.clearNotices();
        json::reply(res, {{"state", 0}});
    });
    route("POST", "/admin/suggestions", [this](const Request& req, Response& res) {
        auto body = json::body(req);
        if (!body) return bad(res, "body must be a JSON object");
        const std::string id = json::text(body->value("courierId"));
        if (!couriers.courier(id)) return bad(res, "no such courier", 404);
        // The rest of the body is kept as given; sid and postman are overwritten by addSuggestion.
        QJsonObject record = *body;
        record.remove("courierId");
        json::reply(res, {{"state", 0}, {"suggestion", reports.addSuggestion(id, record)}});
    });
    // Page 1 with a very large limit lists all of one courier's feedback, newest first; without a
    // courierId parameter the empty string is matched.
    route("GET", "/admin/suggestions", [this](const Request& req, Response& res) {
        json::reply(res, {{"state", 0},
                          {"suggestions",
                           reports.suggestions(req.get_param_value("courierId"), 1, 10000000)}});
    });
    route("POST", "/admin/suggestions/answer", [this](const Request& req, Response& res) {
        auto body = json::body(req);
        if (!body) return bad(res, "body must be a JSON object");
        // A missing or non-integer sid becomes 0; sids are numbered from 301, so 0 finds nothing
        // and gets 404.
        const long long sid = body->value("sid").toInteger(0);
        if (!reports.answer(sid, body->value("answer").toString(),
                            body->value("answerAt").toString()))
            return bad(res, "no such suggestion", 404);
        json::reply(res, {{"state", 0}});
    });
}

}  // namespace service
