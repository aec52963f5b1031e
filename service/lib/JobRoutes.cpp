// Local-service jobs after the grab: the provider's detail, lists and cancellation, and the
// customer's side (confirm, finish, evaluate, re-match, cancel) as an admin route that
// moves the job and pushes the matching status message to its provider.
#include "ServiceCore.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace service {

namespace {

using httplib::Request;
using httplib::Response;

// Cancelled jobs get state -1, and cancelFrom records the side: 1 when the customer cancels
// through moveJob, 2 when the provider cancels through the cancel route.
constexpr int kCancelled = -1;
constexpr int kCancelledByCustomer = 1;
constexpr int kCancelledByProvider = 2;
// QString::truncate counts UTF-16 units, so the limit is 200 of those, not bytes.
constexpr qsizetype kReasonMax = 200;

std::string nowText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}

// The whole text must be a base-10 number; an empty or partly numeric value gives the fallback,
// and anything else is clamped to [1, high]. For example, page "0" becomes 1 and limit "20000"
// becomes 10000; an overflow, which strtol reports as LONG_MAX, also ends at high.
int boundedParam(const Request& req, const char* name, int fallback, int high) {
    const std::string text = req.get_param_value(name);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end != text.c_str() + text.size()) return fallback;
    return int(std::clamp<long>(value, 1, high));
}

// A score of the customer's evaluation: a number from 1 to 5 (whole unless `fraction`).
bool scoreOf(const QJsonObject& fields, const char* key, bool fraction, QJsonValue* out,
             std::string* why) {
    // An absent key is accepted and leaves out undefined, so only the scores that were sent get
    // written.
    const QJsonValue value = fields.value(key);
    if (value.isUndefined()) return true;
    const double number = value.toDouble(-1);
    // Non-numbers fail, and so does a fraction such as 4.5 unless fraction is set, as it is for
    // "speed" only; whole scores are stored as integers, so 4.0 becomes 4.
    if (!value.isDouble() || number < 1 || number > 5 ||
        (!fraction && number != std::floor(number))) {
        if (why) *why = std::string("\"") + key + "\" must be a score from 1 to 5";
        return false;
    }
    *out = fraction ? QJsonValue(number) : QJsonValue(qint64(number));
    return true;
}

// Writes the evaluation fields given in `fields` into `job`; false (job untouched) when one
// is out of range.
bool applyEvaluation(const QJsonObject& fields, QJsonObject& job, std::string* why) {
    // Scores are collected first and written only after every check passes, so a bad "fee" leaves
    // an already valid "evaluation" unwritten too.
    QJsonObject scores;
    for (const auto& [key, fraction] :
         {std::pair{"evaluation", false}, std::pair{"attitude", false}, std::pair{"speed", true},
          std::pair{"fee", false}}) {
        QJsonValue score;
        if (!scoreOf(fields, key, fraction, &score, why)) return false;
        if (!score.isUndefined()) scores.insert(key, score);
    }
    const QJsonValue content = fields.value("evaluationContent");
    if (!content.isUndefined() && !content.isString()) {
        if (why) *why = "\"evaluationContent\" must be a text";
        return false;
    }
    for (auto it = scores.begin(); it != scores.end(); ++it) job.insert(it.key(), it.value());
    if (content.isString()) job.insert("evaluationContent", content);
    // evaluationAt is stamped only when something was written.
    if (!scores.isEmpty() || content.isString())
        job.insert("evaluationAt", QString::fromStdString(nowText()));
    return true;
}

// maxPage is at least 1 even with no rows. With total 25 and limit 10, maxPage is 3, and page 3
// has offset 20, previous true and next false; a page beyond maxPage is echoed as given.
QJsonObject pageOf(int page, int limit, int total) {
    const int maxPage = std::max(1, (total + limit - 1) / limit);
    return QJsonObject{{"page", page},
                       {"limit", limit},
                       {"total", total},
                       {"maxPage", maxPage},
                       {"offset", (page - 1) * limit},
                       {"previous", page > 1},
                       {"next", page < maxPage},
                       {"ext", ""}};
}

}  // namespace

LocalService::Impl::JobMove LocalService::Impl::moveJob(const std::string& id,
                                                        const std::string& action,
                                                        const QJsonObject& fields, bool pushIt,
                                                        bool asNotification) {
    struct Step {
        const char* action;
        std::vector<int> from;
        const char* contentType;  // "" pushes nothing
    };
    // Transitions: confirm 3→4, finish 4→5, evaluate stays at 5, change 3 or 4→2, and cancel 2, 3
    // or 4→-1. Evaluate has no content type, so it never pushes.
    static const Step steps[] = {
        {"confirm", {3}, "businessconfirm"},
        {"finish", {4}, "businessfinish"},
        {"evaluate", {5}, ""},
        {"change", {3, 4}, "businesschange"},
        {"cancel", {2, 3, 4}, "businesscancel"},
    };
    JobMove move;
    const Step* step = nullptr;
    for (const Step& s : steps)
        if (action == s.action) step = &s;
    if (!step) {
        move.error = "\"action\" is confirm, finish, evaluate, change or cancel";
        return move;
    }

    // Filled inside the callback, which is the only place the stored record is seen; moved keeps
    // the edited record for the reply and the push.
    std::string provider;
    double price = 0;
    QJsonObject moved;
    // A non-empty text returned by the callback refuses the move, and that text becomes
    // move.error.
    move.error = orders.change(OrderBook::Kind::Job, id, [&](QJsonObject& j) -> std::string {
        const int state = j.value("state").toInt();
        if (std::find(step->from.begin(), step->from.end(), state) == step->from.end())
            return "the job is in state " + std::to_string(state);
        std::string why;
        provider = j.value("postmanId").toString().toStdString();
        price = j.value("price").toDouble();
        const QString now = QString::fromStdString(nowText());
        if (action == "confirm") {
            j.insert("state", 4);
        } else if (action == "finish") {
            if (!applyEvaluation(fields, j, &why)) return why;
            j.insert("state", 5);
            j.insert("finishAt", now);
        } else if (action == "evaluate") {
            // Only evaluate requires "evaluation"; finish accepts an evaluation with any subset of
            // the fields, or none.
            if (!fields.contains("evaluation")) return "\"evaluation\" is required";
            if (!applyEvaluation(fields, j, &why)) return why;
        } else if (action == "change") {
            // The customer chose another provider: the job is open again.
            j.insert("state", 2);
            j.remove("postmanId");
            j.remove("postman");
            j.remove("catchAt");
        } else {
            j.insert("state", kCancelled);
            j.insert("cancelFrom", kCancelledByCustomer);
            j.insert("cancelAt", now);
        }
        j.insert("updateAt", now);
        moved = j;
        return {};
    });
    if (!move.error.empty()) return move;
    move.ok = true;
    move.job = moved;

    // Change, cancel and finish free one of the provider's current orders (never below 0), and
    // finish also adds the price to the earnings and counts the order. Cancelling an open job in
    // state 2 has no provider, so nothing is counted; with push on, the lookup below finds no
    // courier and pushError is set, because the directory never stores an empty id.
    if (!provider.empty() && action != "confirm" && action != "evaluate") {
        couriers.update(provider, [&](Courier& c) {
            c.currentOrders = std::max(0, c.currentOrders - 1);
            if (action == "finish") {
                c.lucre += price;
                c.todayLucre += price;
                c.todayOrders += 1;
            }
        });
    }
    // The move has succeeded by this point; any failure below goes only to pushError.
    if (!pushIt || !*step->contentType) return move;
    auto courier = couriers.courier(provider);
    if (!courier || courier->pushId.empty()) {
        move.pushError = "the job's provider has no push registration id";
        return move;
    }
    // The job record goes with the status, so the device knows which job it concerns.
    const bool sent =
        asNotification ? publishNotification(courier->pushId, step->contentType, moved,
                                             "您的服务有新的状态", 1, "default", &move.pushError)
                       : publishMessage(courier->pushId, step->contentType, moved, &move.pushError);
    // pushed is 1 or 0 so the admin reply carries it as a number.
    move.pushed = sent ? 1 : 0;
    return move;
}

void LocalService::Impl::addJobRoutes() {
    auto route = [this](const char* method, const char* path, Handler handler) {
        routes.push_back({method, path, std::move(handler)});
    };

    // The provider's own job; other couriers' jobs (and the customer's phone) stay hidden.
    route("GET", "/business/detail", [this](const Request& req, Response& res) {
        // A missing job and another courier's job get the same refusal, so the reply does not
        // reveal whether the id exists.
        auto me = signedIn(req, res);
        if (!me) return;
        auto job = orders.find(OrderBook::Kind::Job, req.get_param_value("id"));
        if (!job || job->value("postmanId").toString().toStdString() != me->id)
            return json::fail(res, "detail", 1, "服务不存在");
        json::ok(res, "detail", {{"business", *job}});
    });

    route("POST", "/postman/business/cancel", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        auto body = json::body(req);
        if (!body) return json::fail(res, "cancel", 1, "参数错误");
        const std::string id = json::text(body->value("id"));
        QString reason = body->value("reason").toString().trimmed();
        // The reason is trimmed first, so a reason made only of spaces is refused.
        if (reason.isEmpty()) return json::fail(res, "cancel", 1, "请输入取消理由");
        reason.truncate(kReasonMax);
        const std::string refusal =
            orders.change(OrderBook::Kind::Job, id, [&](QJsonObject& j) -> std::string {
                if (j.value("postmanId").toString().toStdString() != me->id) return "服务不存在";
                // The provider can cancel only in state 3, before the customer confirms.
                if (j.value("state").toInt() != 3) return "客户已确认的服务无法取消";
                const QString now = QString::fromStdString(nowText());
                j.insert("state", kCancelled);
                j.insert("cancelFrom", kCancelledByProvider);
                j.insert("cancelReason", reason);
                j.insert("cancelAt", now);
                j.insert("updateAt", now);
                return {};
            });
        if (!refusal.empty()) return json::fail(res, "cancel", 1, refusal);
        // Runs only after the change succeeded, so a refused cancel leaves the counter alone.
        couriers.update(me->id,
                        [](Courier& c) { c.currentOrders = std::max(0, c.currentOrders - 1); });
        json::ok(res, "cancel");
    });

    // type 1: jobs grabbed and not finished (states 3, 4); type 2: finished jobs (5).
    route("GET", "/postman/business/list", [this](const Request& req, Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        const std::string type = req.get_param_value("type");
        if (type != "1" && type != "2") return json::fail(res, "list", 1, "参数错误");
        const int page = boundedParam(req, "page", 1, 100000);
        const int limit = boundedParam(req, "limit", 10, 10000);
        const auto all = orders.jobsOf(me->id, [finished = type == "2"](int state) {
            return finished ? state == 5 : (state == 3 || state == 4);
        });
        QJsonArray rows;
        // Uses size_t arithmetic so page × limit cannot overflow int; a page past the end returns
        // an empty list while the page object still reports the request.
        const std::size_t first = std::size_t(page - 1) * std::size_t(limit);
        for (std::size_t i = first; i < all.size() && i < first + std::size_t(limit); ++i)
            rows.append(all[i]);
        json::ok(res, "list", {{"page", pageOf(page, limit, int(all.size()))}, {"business", rows}});
    });

    // The customer's side of a job: {"action": "confirm" | "finish" | "evaluate" | "change" |
    // "cancel", the evaluation fields for "finish" and "evaluate", "push" (default true),
    // "via": "message" (default) or "notification"}.
    route("POST", "/admin/jobs/", [this](const Request& req, Response& res) {
        // The job id is whatever follows "/admin/jobs/" in the path.
        const std::string id = req.path.substr(std::string("/admin/jobs/").size());
        auto body = json::body(req);
        if (!body) {
            return json::reply(res, {{"state", 1}, {"msg", "body must be a JSON object"}}, 400);
        }
        // push defaults to true when absent, and any "via" other than "notification" sends a
        // message.
        const JobMove move =
            moveJob(id, json::text(body->value("action")), *body, body->value("push").toBool(true),
                    body->value("via").toString() == "notification");
        // 404 when the job does not exist; 409 when it exists but the move was refused, including
        // for an unknown action.
        if (!move.ok)
            return json::reply(res, {{"state", 1}, {"msg", QString::fromStdString(move.error)}},
                               orders.find(OrderBook::Kind::Job, id) ? 409 : 404);
        QJsonObject reply{{"state", 0}, {"job", move.job}, {"pushed", move.pushed}};
        // A failed push still returns state 0 with the moved job, and the reason is added as
        // pushError.
        if (!move.pushError.empty())
            reply.insert("pushError", QString::fromStdString(move.pushError));
        json::reply(res, reply);
    });
}

std::optional<QJsonObject> LocalService::job(const std::string& id) const {
    return d->orders.find(OrderBook::Kind::Job, id);
}

// An empty result means the job moved and any requested push was sent; otherwise it is the move
// error or the push error. The flags are passed to Impl::moveJob in the opposite order from this
// signature.
std::string LocalService::moveJob(const std::string& id, const std::string& action,
                                  const QJsonObject& fields, bool asNotification, bool push) {
    Impl::JobMove move = d->moveJob(id, action, fields, push, asNotification);
    if (!move.ok) return move.error;
    return move.pushError;
}

}  // namespace service
