#include "LocalService.h"

#include "PushTopics.h"
#include "ServiceCore.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

namespace service {

// ---------------------------------------------------------------- JSON helpers

namespace json {

// Serializes the object as compact JSON. The HTTP status is set separately from the "state" field
// that the other helpers put inside the body.
void reply(httplib::Response& res, const QJsonObject& object, int status) {
    res.status = status;
    res.set_content(QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString(),
                    "application/json");
}

// Success replies carry state 0 and the action name, added on top of whatever extra fields the
// caller passed. A key named "action" or "state" in extra is overwritten.
void ok(httplib::Response& res, const char* action, QJsonObject extra) {
    extra.insert("action", action);
    extra.insert("state", 0);
    reply(res, extra);
}

// Failures still go out with the reply default status: the error is reported only through the
// nonzero "state" and the "msg" text.
void fail(httplib::Response& res, const char* action, int state, const std::string& msg) {
    reply(res,
          QJsonObject{{"action", action}, {"state", state}, {"msg", QString::fromStdString(msg)}});
}

// Gives nullopt both for malformed JSON and for valid JSON whose top level is not an object, such
// as an array, so callers treat the two alike.
std::optional<QJsonObject> body(const httplib::Request& req) {
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

// Turns a JSON string or number into text and gives an empty string for any other type, including
// null and bool.
std::string text(const QJsonValue& value) {
    if (value.isString()) return value.toString().toStdString();
    if (value.isDouble()) {
        double number = value.toDouble();
        // A whole number prints without a fractional part or exponent. For example, a phone sent
        // as the number 13800138000 becomes "13800138000" instead of the short floating-point form
        // QString::number would give.
        if (number == double((long long)number)) return std::to_string((long long)number);
        return QString::number(number).toStdString();
    }
    return {};
}

// Builds the courier record in the shape the client expects. Many fields are constants, and
// several repeat other values: updateAt, entryTime and lastLoginAt reuse createAt, the week
// figures reuse the today figures, and account reuses phone.
QJsonObject postman(const Courier& c) {
    auto s = [](const std::string& v) { return QString::fromStdString(v); };
    QJsonArray categories;
    for (long long id : c.categories) categories.append(qint64(id));
    return QJsonObject{
        {"id", s(c.id)},
        {"createAt", s(c.createAt)},
        {"updateAt", s(c.createAt)},
        {"identity", s(c.identity)},
        {"name", s(c.name)},
        {"phone", s(c.phone)},
        {"level", 1},
        {"mature", 0},
        {"points", c.points},
        {"icon", s(c.icon)},
        {"identityPic1", s(c.identityPic1)},
        {"identityPic2", s(c.identityPic2)},
        {"identityPic3", s(c.identityPic3)},
        {"orders", 0},
        {"rate", c.rate},
        {"u", 0},
        {"balance", c.balance},
        {"credit", c.credit},
        {"account", s(c.phone)},
        {"email", ""},
        {"zone", s(c.zone)},
        {"area", s(c.city)},
        {"longitude", c.longitude},
        {"latitude", c.latitude},
        {"state", c.state},
        {"currentOrders", c.currentOrders},
        {"lucre", c.lucre},
        {"distance", 0},
        {"todayOrders", c.todayOrders},
        {"todayLucre", c.todayLucre},
        {"weekOrders", c.todayOrders},
        {"weekLucre", c.todayLucre},
        {"bankCards", c.bankCards},
        {"bankName", s(c.bankName)},
        {"bankNumber", s(c.bankNumber)},
        {"refereeUser", ""},
        {"refereePostman", ""},
        {"type", c.type},
        {"workLife", s(c.workLife)},
        {"hx", 0},
        {"uid", 0},
        {"no", s("P" + c.id)},
        {"aptitude", s(c.aptitude)},
        {"profession", c.profession},
        {"payfor", 0},
        {"attitude", 0},
        {"speed", 0},
        {"fee", 0},
        {"entryTime", s(c.createAt)},
        {"device", 2},
        {"deviceInfo", ""},
        {"lastLoginAt", s(c.createAt)},
        {"referLucre", 0},
        {"online", c.state == 3 ? 1 : 0},
        {"categories", categories},
    };
}

// Copies only the keys present in f onto the courier and leaves absent fields as they were, so a
// partial object works as a patch.
void applyCourierFields(const QJsonObject& f, Courier& c) {
    // A present key whose value is not a string or number, such as null, clears the field through
    // text().
    auto str = [&](const char* key, std::string& field) {
        if (f.contains(key)) field = text(f.value(key));
    };
    // Numeric keys are taken only when the JSON value is a number, so a string like "3" leaves the
    // field unchanged. The double is cast to the field's own type, which means 2.7 sent for an int
    // field stores 2.
    auto num = [&](const char* key, auto& field) {
        if (f.contains(key) && f.value(key).isDouble())
            field = static_cast<std::remove_reference_t<decltype(field)>>(f.value(key).toDouble());
    };
    str("phone", c.phone);
    str("name", c.name);
    str("zone", c.zone);
    str("city", c.city);
    str("bankName", c.bankName);
    str("bankNumber", c.bankNumber);
    str("icon", c.icon);
    str("identity", c.identity);
    str("identityPic1", c.identityPic1);
    str("identityPic2", c.identityPic2);
    str("identityPic3", c.identityPic3);
    str("workLife", c.workLife);
    str("aptitude", c.aptitude);
    str("pushId", c.pushId);
    num("state", c.state);
    num("type", c.type);
    num("profession", c.profession);
    num("balance", c.balance);
    num("points", c.points);
    num("credit", c.credit);
    num("rate", c.rate);
    num("lucre", c.lucre);
    num("todayOrders", c.todayOrders);
    num("todayLucre", c.todayLucre);
    num("currentOrders", c.currentOrders);
    num("bankCards", c.bankCards);
    num("longitude", c.longitude);
    num("latitude", c.latitude);
}

}  // namespace json

// ---------------------------------------------------------------- Impl

LocalService::Impl::Impl(ServiceOptions opts) : options(std::move(opts)), push(options.brokerUrl) {}

// Lines go to the caller's sink when one is set, and otherwise to stdout with a fixed prefix.
void LocalService::Impl::log(const std::string& line) const {
    if (options.logSink)
        options.logSink(line);
    else
        std::cout << "[courier-service] " << line << std::endl;
}

std::string LocalService::Impl::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port.load());
}

// Returns true when woken because the service is stopping and false when the timeout ran out. With
// no duration it waits only for stopping, so it always returns true.
bool LocalService::Impl::waitOrStop(std::optional<std::chrono::milliseconds> duration) {
    std::unique_lock lock(holdMutex);
    if (duration) return holdCv.wait_for(lock, *duration, [&] { return stopping; });
    holdCv.wait(lock, [&] { return stopping; });
    return true;
}

// Consumes one pending release, so each releaseHeld call lets exactly one held request through.
// Stopping takes precedence: the function returns false even if releases are still banked.
bool LocalService::Impl::waitForRelease() {
    std::unique_lock lock(holdMutex);
    holdCv.wait(lock, [&] { return stopping || releases > 0; });
    if (stopping) return false;
    --releases;
    return true;
}

// Applies the script steps in a fixed order: no answer, then hold, then delay, then the scripted
// status and body. Any wait that ends because the service is stopping answers 503 instead.
void LocalService::Impl::applyScript(const ScriptedReply& script, httplib::Response& res) {
    if (script.noAnswer) {
        waitOrStop(std::nullopt);
        // Released by the service stopping: the client gets a refusal, never the scripted reply.
        res.status = 503;
        res.set_content("service stopped", "text/plain");
        return;
    }
    if (script.held && !waitForRelease()) {
        res.status = 503;
        res.set_content("service stopped", "text/plain");
        return;
    }
    // waitOrStop returns true only when stop interrupted the delay. A delay that runs out normally
    // falls through to the scripted reply.
    if (script.delayMs > 0 && waitOrStop(std::chrono::milliseconds(script.delayMs))) {
        res.status = 503;
        res.set_content("service stopped", "text/plain");
        return;
    }
    res.status = script.status;
    res.set_content(script.body, script.contentType);
}

std::string LocalService::Impl::sessionOf(const httplib::Request& req) const {
    // "Cookie: a=b; JSESSIONID=XYZ"; the last JSESSIONID that names a known session wins.
    std::string found;
    // Every Cookie header is scanned, and pairs inside each are split on ';'. Session values the
    // courier book does not know are skipped, so a stale cookie cannot hide a valid one that
    // follows it. If no value is known, the result is empty.
    auto range = req.headers.equal_range("Cookie");
    for (auto it = range.first; it != range.second; ++it) {
        const std::string& line = it->second;
        std::size_t start = 0;
        while (start < line.size()) {
            std::size_t end = line.find(';', start);
            if (end == std::string::npos) end = line.size();
            std::string pair = line.substr(start, end - start);
            std::size_t first = pair.find_first_not_of(' ');
            // Leading spaces are trimmed so that " JSESSIONID=XYZ" after "a=b;" still matches. A
            // pair made only of spaces becomes empty.
            pair = first == std::string::npos ? std::string() : pair.substr(first);
            if (pair.rfind("JSESSIONID=", 0) == 0) {
                // 11 is the length of "JSESSIONID=". The value's trailing spaces are then trimmed.
                std::string value = pair.substr(11);
                while (!value.empty() && value.back() == ' ') value.pop_back();
                if (couriers.hasSession(value)) found = value;
            }
            start = end + 1;
        }
    }
    return found;
}

// Reuses a known session or starts a new one. Only a new session sends Set-Cookie, which has the
// client store it for later requests.
std::string LocalService::Impl::ensureSession(const httplib::Request& req, httplib::Response& res) {
    std::string session = sessionOf(req);
    if (!session.empty()) return session;
    session = couriers.startSession();
    res.set_header("Set-Cookie", "JSESSIONID=" + session + "; Path=/; HttpOnly");
    return session;
}

// Resolves session to courier id to courier. Any missing link writes the state-3 failure into res
// and gives nullopt, so a caller only has to return when the result is empty.
std::optional<Courier> LocalService::Impl::signedIn(const httplib::Request& req,
                                                    httplib::Response& res) {
    std::string session = sessionOf(req);
    if (!session.empty()) {
        if (auto id = couriers.courierOfSession(session)) {
            if (auto courier = couriers.courier(*id)) return courier;
        }
    }
    json::fail(res, "", 3, "登录已失效,请重新登录");
    return std::nullopt;
}

void LocalService::Impl::dropConnection(const httplib::Request& req) {
    // cpp-httplib answers every request its handler returns from; the handler's own
    // connection is found by its two ends (this service's port, the client's port) and shut.
    // The descriptor then stands for /dev/null, so that the answer written to it afterwards
    // goes nowhere (no SIGPIPE) and the server's own close closes that copy.
    const int servicePort = port.load();
    DIR* folder = opendir("/proc/self/fd");
    if (!folder) return;
    // Works for both IPv4 and IPv6 sockets. Any other address family yields -1, which never equals
    // a real port.
    auto portOf = [](const sockaddr_storage& address) -> int {
        if (address.ss_family == AF_INET)
            return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
        if (address.ss_family == AF_INET6)
            return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
        return -1;
    };
    int found = -1;
    while (dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips names that are not plain numbers, such as "." and "..", and skips the descriptor
        // that the directory listing itself holds open.
        if (end == entry->d_name || *end != '\0' || fd == dirfd(folder)) continue;
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        // getsockname and getpeername fail on descriptors that are not connected sockets, so
        // files, pipes and the listening socket are passed over.
        if (getsockname(int(fd), reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            getpeername(int(fd), reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0)
            continue;
        if (portOf(local) == servicePort && portOf(peer) == req.remote_port) {
            found = int(fd);
            break;
        }
    }
    closedir(folder);
    if (found < 0) {
        log("lost answer: the connection was not found; it is answered");
        return;
    }
    // shutdown makes the client see the connection end without any reply bytes. dup2 then swaps in
    // /dev/null in one step, so the descriptor number stays valid for the server.
    shutdown(found, SHUT_RDWR);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, found);
        close(null);
    }
    log("lost answer: the connection was closed with no answer");
}

// Admin and tile requests are neither journalled nor scripted. Every other request is recorded,
// and a script for its path is looked up before routing.
void LocalService::Impl::dispatch(const httplib::Request& req, httplib::Response& res) {
    std::optional<ScriptedReply> carried;  // a script that lets the request be carried out
    RecordedRequest carriedRecord;
    bool admin = req.path == "/admin" || req.path.rfind("/admin/", 0) == 0;
    // Map tiles come from a tile server of their own in real life: counted, not recorded
    // or logged.
    bool tile = req.path.rfind("/tiles/", 0) == 0;
    if (tile) journal.countTile();
    if (!admin && !tile) {
        RecordedRequest record;
        record.method = req.method;
        record.path = req.path;
        record.target = req.target;
        // Drops the address and port entries the server adds to the header map, so the journal
        // keeps only headers the client sent.
        for (const auto& [name, value] : req.headers) {
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
                name == "LOCAL_PORT")
                continue;
            record.headers.emplace_back(name, value);
        }
        // The journal keeps the start of a body only: no large body is copied whole.
        record.body = req.body.substr(0, RequestJournal::kBodyCut);
        record.bodySize = req.body.size();
        // Multipart parts without a filename are kept as form fields with their full content. File
        // parts are recorded by name, filename, type and size only.
        for (const auto& [name, part] : req.files) {
            if (part.filename.empty())
                record.form[name] = part.content;
            else
                record.files.push_back(
                    {name, part.filename, part.content_type, part.content.size()});
        }
        log(req.method + " " + req.path);
        if (auto script = journal.take(req.path)) {
            // A script that neither carries the request out nor loses its answer replaces the
            // handler entirely: the route never runs and nothing changes in the books.
            if (!script->carryOut && !script->loseAnswer) {
                journal.record(std::move(record));
                applyScript(*script, res);
                return;
            }
            carried = std::move(script);
            // A request carried out is journalled once it has been: whoever sees it received
            // reads what it changed.
            carriedRecord = std::move(record);
        } else {
            journal.record(std::move(record));
        }
    }
    const Route* match = nullptr;
    // A route only matches its own method. A route path ending in '/' matches as a prefix, and any
    // other path must match exactly. The longest matching path wins: for "/api/order/5", a route
    // "/api/order/" beats "/api/".
    for (const Route& route : routes) {
        if (route.method != req.method) continue;
        bool prefix = route.path.back() == '/';
        if (prefix ? req.path.rfind(route.path, 0) == 0 : req.path == route.path) {
            if (!match || route.path.size() > match->path.size()) match = &route;
        }
    }
    // A carried request that finds no route is still journalled, so a test waiting for it does not
    // miss it.
    if (!match) {
        if (carried) journal.record(std::move(carriedRecord));
        json::reply(res, QJsonObject{{"state", 404}, {"msg", "没有这个接口"}}, 404);
        return;
    }
    try {
        // Handler exceptions become a 500 JSON reply instead of reaching the server thread.
        match->handler(req, res);
    } catch (const std::exception& e) {
        log(std::string("handler failed: ") + e.what());
        json::reply(res, QJsonObject{{"state", 500}, {"msg", "服务器内部错误"}}, 500);
    }
    // For a carried request, the handler's response stands and the script's status and body are
    // not used. The script only adds the hold, the delay and a possible dropped connection, in
    // that order, after the changes are journalled.
    if (!carried) return;
    journal.record(std::move(carriedRecord));
    // Carried out: the answer comes late, or never.
    if (carried->held) waitForRelease();
    if (carried->delayMs > 0) waitOrStop(std::chrono::milliseconds(carried->delayMs));
    if (carried->loseAnswer) dropConnection(req);
}

// The add* calls fill the route table that dispatch searches. The server itself sees only
// catch-all patterns, so every request of these methods reaches dispatch.
void LocalService::Impl::installRoutes() {
    addMapRoutes();
    addApiRoutes();
    addTaskRoutes();
    addReportRoutes();
    addBatchRoutes();
    addAdminRoutes();
    addMoneyRoutes();
    addWebPages();
    addJobRoutes();
    addReferralRoutes();
    addAccountRoutes();
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        dispatch(req, res);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);
    // One request per connection ("Connection: close" on every reply): stopping the service
    // then never waits for an idle keep-alive connection to time out. The wait for a
    // connection's one request is as long as the wait for the rest of it: a client on a busy
    // machine may write its request a while after it connected, and a connection closed
    // before its request arrived would leave the client not knowing whether it was carried out.
    server.set_keep_alive_max_count(1);
    server.set_keep_alive_timeout(10);
    server.set_read_timeout(10, 0);
    // Request bodies are limited to 32 MiB.
    server.set_payload_max_length(32 * 1024 * 1024);
    // Held requests ("no answer") each keep a worker: give the pool room for them.
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
}

// Rejects an invalid registration id before any broker call and leaves a reason in error. The
// message payload pairs content_type with the caller's extras on the id's message topic.
bool LocalService::Impl::publishMessage(const std::string& registrationId,
                                        const std::string& contentType, const QJsonObject& extras,
                                        std::string* error) {
    if (!push::isValidRegistrationId(registrationId)) {
        if (error) *error = "invalid registration id";
        return false;
    }
    QJsonObject payload{{"content_type", QString::fromStdString(contentType)}, {"extras", extras}};
    bool ok =
        push.publish(push::messageTopic(registrationId),
                     QJsonDocument(payload).toJson(QJsonDocument::Compact).toStdString(), error);
    log("push message " + contentType + (ok ? " sent" : " failed"));
    return ok;
}

// Same checks as publishMessage, but the payload is a notification: an aps block with alert, badge
// and sound, plus content_type and data, sent on the notification topic.
bool LocalService::Impl::publishNotification(const std::string& registrationId,
                                             const std::string& contentType,
                                             const QJsonObject& data, const std::string& alert,
                                             int badge, const std::string& sound,
                                             std::string* error) {
    if (!push::isValidRegistrationId(registrationId)) {
        if (error) *error = "invalid registration id";
        return false;
    }
    QJsonObject aps{{"alert", QString::fromStdString(alert)},
                    {"badge", badge},
                    {"sound", QString::fromStdString(sound)}};
    QJsonObject payload{
        {"aps", aps}, {"content_type", QString::fromStdString(contentType)}, {"data", data}};
    bool ok =
        push.publish(push::notificationTopic(registrationId),
                     QJsonDocument(payload).toJson(QJsonDocument::Compact).toStdString(), error);
    log("push notification " + contentType + (ok ? " sent" : " failed"));
    return ok;
}

// With a courier id, targets only that courier. Without one, targets every courier in state 3
// whose type is 1 for "businessnew" and 0 for any other content type. Returns how many publishes
// succeeded. error keeps only the most recent failure, so one of three failing still returns 2.
int LocalService::Impl::offer(const std::string& contentType, const QJsonObject& record,
                              const std::string& courierId, bool asNotification,
                              std::string* error) {
    std::vector<Courier> targets;
    if (!courierId.empty()) {
        if (auto courier = couriers.courier(courierId))
            targets.push_back(*courier);
        else if (error)
            *error = "unknown courier";
    } else {
        int wantedType = contentType == "businessnew" ? 1 : 0;
        for (const Courier& courier : couriers.couriers()) {
            if (courier.state == 3 && courier.type == wantedType) targets.push_back(courier);
        }
    }
    int reached = 0;
    for (const Courier& courier : targets) {
        // Couriers without a push id are counted as not reached and do not stop delivery to the
        // rest.
        if (courier.pushId.empty()) {
            if (error) *error = "courier " + courier.id + " has no push registration id";
            continue;
        }
        bool ok = asNotification ? publishNotification(courier.pushId, contentType, record,
                                                       "您有新的订单", 1, "default", error)
                                 : publishMessage(courier.pushId, contentType, record, error);
        reached += ok ? 1 : 0;
    }
    return reached;
}

// Takes the first courier in state 3 with a nonzero position and returns it as (latitude,
// longitude). When no courier qualifies, a fixed pair is used.
std::pair<double, double> LocalService::Impl::defaultPosition() const {
    for (const Courier& courier : couriers.couriers()) {
        if (courier.state == 3 && (courier.latitude != 0 || courier.longitude != 0))
            return {courier.latitude, courier.longitude};
    }
    return {34.7466, 113.6253};
}

// ---------------------------------------------------------------- LocalService

LocalService::LocalService(ServiceOptions options)
    : d(std::make_unique<Impl>(std::move(options))) {}

// Stopping on destruction joins the server thread and removes a data folder the service created
// itself.
LocalService::~LocalService() { stop(); }

// Calling start while already running succeeds and does nothing. Without a configured data folder,
// a fresh temporary one is created and owned, which means stop deletes it.
bool LocalService::start(std::string* error) {
    if (d->running) return true;
    namespace fs = std::filesystem;
    fs::path dataDir = d->options.dataDir;
    if (dataDir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "courier-service-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            if (error) *error = "cannot create a data folder";
            return false;
        }
        dataDir = pattern;
        d->ownedDataDir = dataDir;
    }
    std::error_code ec;
    fs::create_directories(dataDir / "uploads", ec);
    if (ec) {
        if (error) *error = "cannot create " + (dataDir / "uploads").string() + ": " + ec.message();
        return false;
    }
    // Restricts the data folder to its owner. A failure here is not reported.
    fs::permissions(dataDir, fs::perms::owner_all, fs::perm_options::replace, ec);
    d->uploads = std::make_unique<UploadStore>(dataDir / "uploads");
    d->installRoutes();

    int bound = d->options.port > 0
                    ? (d->server.bind_to_port("127.0.0.1", d->options.port) ? d->options.port : -1)
                    : d->server.bind_to_any_port("127.0.0.1");
    if (bound <= 0) {
        if (error) *error = "cannot bind 127.0.0.1:" + std::to_string(d->options.port);
        return false;
    }
    d->port = bound;
    {
        std::lock_guard lock(d->holdMutex);
        d->stopping = false;
        d->releases = 0;
    }
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    // Polls for up to 500 × 10 ms = 5 s for the listener to come up. If it does not, the thread is
    // stopped and joined, and start fails.
    for (int i = 0; i < 500 && !d->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!d->server.is_running()) {
        d->server.stop();
        d->thread.join();
        if (error) *error = "the server did not start";
        return false;
    }
    d->running = true;
    return true;
}

// Does nothing if the server thread was never started. Setting stopping and notifying before
// server.stop frees every handler waiting on a hold, delay or no-answer script, so the join does
// not wait on them.
void LocalService::stop() {
    if (!d->thread.joinable()) return;
    {
        std::lock_guard lock(d->holdMutex);
        d->stopping = true;
    }
    d->holdCv.notify_all();
    d->server.stop();
    d->thread.join();
    d->running = false;
    if (!d->ownedDataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(d->ownedDataDir, ec);
        d->ownedDataDir.clear();
    }
}

// Requires both the service's own flag and the HTTP server's state, so a listener that ended on
// its own reads as not running.
bool LocalService::isRunning() const { return d->running && d->server.is_running(); }
int LocalService::port() const { return d->port; }
std::string LocalService::baseUrl() const { return d->baseUrl(); }
std::string LocalService::uploadRoot() const {
    return d->uploads ? d->uploads->root().string() : "";
}

std::vector<RecordedRequest> LocalService::requests() const { return d->journal.all(); }
std::vector<RecordedRequest> LocalService::requestsTo(const std::string& path) const {
    return d->journal.to(path);
}
void LocalService::clearRequests() { d->journal.clear(); }
std::size_t LocalService::tilesServed() const { return d->journal.tilesServed(); }

void LocalService::scriptReply(const std::string& path, ScriptedReply reply) {
    d->journal.script(path, std::move(reply));
}
void LocalService::clearScript(const std::string& path) { d->journal.clearScript(path); }
void LocalService::clearScripts() { d->journal.clearScripts(); }

// Banks one release. A release made before any request is held is kept and lets the next held
// request through at once.
void LocalService::releaseHeld() {
    {
        std::lock_guard lock(d->holdMutex);
        ++d->releases;
    }
    d->holdCv.notify_all();
}

std::string LocalService::lastCode(const std::string& phone, int kind) const {
    return d->couriers.lastCode(phone, kind);
}

void LocalService::advanceClock(std::chrono::milliseconds step) { d->clock.advance(step); }

std::string LocalService::addCourier(Courier courier) {
    return d->couriers.addCourier(std::move(courier));
}
std::optional<Courier> LocalService::courier(const std::string& id) const {
    return d->couriers.courier(id);
}
std::optional<Courier> LocalService::courierByPhone(const std::string& phone) const {
    return d->couriers.courierByPhone(phone);
}
bool LocalService::updateCourier(const std::string& id,
                                 const std::function<void(Courier&)>& change) {
    return d->couriers.update(id, change);
}
// Gives an empty string for an unknown courier. Otherwise it starts a session already bound to
// that courier, which a test can send as the JSESSIONID cookie.
std::string LocalService::openSession(const std::string& courierId) {
    if (!d->couriers.courier(courierId)) return {};
    std::string session = d->couriers.startSession();
    d->couriers.bindSession(session, courierId);
    return session;
}

bool LocalService::publishMessage(const std::string& registrationId, const std::string& contentType,
                                  const QJsonObject& extras, std::string* error) {
    return d->publishMessage(registrationId, contentType, extras, error);
}
bool LocalService::publishNotification(const std::string& registrationId,
                                       const std::string& contentType, const QJsonObject& data,
                                       const std::string& alert, int badge,
                                       const std::string& sound, std::string* error) {
    return d->publishNotification(registrationId, contentType, data, alert, badge, sound, error);
}
void LocalService::setBrokerUrl(const std::string& url) { d->push.setBrokerUrl(url); }

// New orders, batches and jobs are placed around defaultPosition, so they sit near the first
// online courier that has a position.
QJsonObject LocalService::addOrder(const QJsonObject& fields) {
    auto [lat, lon] = d->defaultPosition();
    return d->orders.addOrder(fields, lat, lon);
}
QJsonObject LocalService::addBatch(const QJsonObject& fields) {
    auto [lat, lon] = d->defaultPosition();
    return d->orders.addBatch(fields, lat, lon);
}
QJsonObject LocalService::addJob(const QJsonObject& fields) {
    auto [lat, lon] = d->defaultPosition();
    return d->orders.addJob(fields, lat, lon);
}
MoneyBook& LocalService::money() { return d->money; }
ReferralBook& LocalService::referrals() { return d->referrals; }
AccountBook& LocalService::accounts() { return d->accounts; }

std::optional<QJsonObject> LocalService::order(const std::string& id) const {
    return d->orders.find(OrderBook::Kind::Order, id);
}
std::optional<QJsonObject> LocalService::batch(const std::string& id) const {
    return d->orders.find(OrderBook::Kind::Batch, id);
}
int LocalService::offer(const std::string& contentType, const QJsonObject& record,
                        const std::string& courierId, bool asNotification, std::string* error) {
    return d->offer(contentType, record, courierId, asNotification, error);
}

}  // namespace service
