/*
 * Keeps errand orders, batches and jobs as JSON records in three maps keyed by id text, all
 * guarded by one mutex, and fills in any field a caller leaves out. Orders and batches share
 * orderSequence_, where a batch appears as "batch:<id>" and its member orders live only in
 * orders_, so listings walk that sequence and reach members through their batch. Grabs, edits and
 * the batch steps change stored records in place. A batch grab rewrites each member, while later
 * member changes reach only orders_, which heldBatch and finishBatchIfDelivered read back.
 */
#include "OrderBook.h"

#include "Geo.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace service {

namespace {

// Local wall-clock time as "YYYY-MM-DD HH:MM:SS", 19 characters that fit the 32-byte buffer;
// localtime_r writes into the local tm rather than a shared static.
std::string nowText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}

// Sets the key only when the record lacks it, so a field the caller gave, even a null or zero one,
// wins over the default.
void fill(QJsonObject& record, const QString& key, const QJsonValue& value) {
    if (!record.contains(key)) record.insert(key, value);
}

// Rounds to two decimals, e.g. 1.234 -> 123.4 -> 123 -> 1.23.
double round2(double v) { return std::round(v * 100) / 100; }

QString u(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// Returns the current serial as text and advances it, so the first id drawn is "50001"; orders,
// batches and jobs share this counter, and callers hold mutex_.
std::string OrderBook::nextId() { return std::to_string(serial_++); }

// Builds an order record without storing it. Callers hold mutex_, because the duplicate check and
// nextId read shared state.
QJsonObject OrderBook::makeOrder(QJsonObject o, double latitude, double longitude) {
    std::string id = o.value("id").toVariant().toString().toStdString();
    // A missing or empty id, or one already in orders_, is replaced by a fresh serial id; a
    // numeric id is kept as its text.
    if (id.empty() || orders_.count(id)) id = nextId();
    // n is the serial after any draw and only spreads the default start points: with a fresh id
    // "50001", n is 50002, so n % 5 = 2 gives +0.008 latitude and n % 3 = 1 gives +0.003
    // longitude.
    unsigned long long n = serial_;
    o.insert("id", QString::fromStdString(id));
    fill(o, "sku", QString("SN%1").arg(QString::fromStdString(id)));
    fill(o, "type", 1);
    fill(o, "state", 2);
    double startLat = o.value("startLatitude").toDouble(latitude + 0.004 * double(n % 5));
    double startLon = o.value("startLongitude").toDouble(longitude + 0.003 * double(n % 3));
    // The default end lies 0.012 north and 0.009 west of whichever start was used, given or
    // computed.
    double endLat = o.value("endLatitude").toDouble(startLat + 0.012);
    double endLon = o.value("endLongitude").toDouble(startLon - 0.009);
    // All four coordinates are written back so the computed defaults are stored alongside any
    // given ones.
    o.insert("startLatitude", startLat);
    o.insert("startLongitude", startLon);
    o.insert("endLatitude", endLat);
    o.insert("endLongitude", endLon);
    fill(o, "start", u("郑州市金水区花园路"));
    fill(o, "startAddr2", u("国基路口"));
    fill(o, "end", u("郑州市金水区经三路"));
    fill(o, "endAddr2", u("农业路口"));
    fill(o, "fromPhone", "13800000001");
    fill(o, "name", u("收件人"));
    fill(o, "phone", "13800000002");
    fill(o, "userName", u("客户"));
    fill(o, "userPhone", "13800000001");
    // Reads type after it was filled, so only an order of type 2 gets the default price 25.5.
    fill(o, "price", o.value("type").toInt() == 2 ? 25.5 : 0.0);
    fill(o, "remark", "");
    // Start-to-end distance in kilometres, always computed; the default shipping below uses this
    // figure even when a mileage was given.
    double mileage = round2(geo::distanceMetres(startLat, startLon, endLat, endLon) / 1000);
    fill(o, "mileage", mileage);
    // For example, 1.5 km gives 8 + 3 = 11.
    fill(o, "shipping", round2(8 + 2 * mileage));
    fill(o, "tip", 0.0);
    // Reads shipping and tip back after filling, so given values count: shipping 11 and tip 0 give
    // 8.8.
    fill(o, "lucre", round2(o.value("shipping").toDouble() * 0.8 + o.value("tip").toDouble()));
    fill(o, "createAt", QString::fromStdString(nowText()));
    fill(o, "evaluation", 0);
    fill(o, "batch", 0);
    fill(o, "batchCnt", 0);
    fill(o, "zone", "410100");
    fill(o, "pics", QJsonArray{});
    fill(o, "postmanPics", QJsonArray{});
    return o;
}

// Stores the built order and appends its id to orderSequence_, which gives nearby and ofCourier
// their creation order.
QJsonObject OrderBook::addOrder(QJsonObject fields, double latitude, double longitude) {
    std::lock_guard lock(mutex_);
    QJsonObject order = makeOrder(std::move(fields), latitude, longitude);
    std::string id = order.value("id").toString().toStdString();
    orders_[id] = order;
    orderSequence_.push_back(id);
    return order;
}

// Builds a batch and its members under one lock. The shared fields come from the batch or the
// defaults and are pushed into each member. Each member then goes through makeOrder, and the
// members' summed mileage becomes the batch mileage.
QJsonObject OrderBook::addBatch(QJsonObject b, double latitude, double longitude) {
    std::lock_guard lock(mutex_);
    std::string id = b.value("id").toVariant().toString().toStdString();
    // Same id rule as makeOrder, but checked only against batches_.
    if (id.empty() || batches_.count(id)) id = nextId();
    b.insert("id", QString::fromStdString(id));
    fill(b, "type", 1);
    fill(b, "state", 2);
    fill(b, "sku", QString("BN%1").arg(QString::fromStdString(id)));
    QJsonArray given = b.value("orders").toArray();
    // Given members set the count; otherwise cnt is used, defaulting to 3 and held to at least 1,
    // so cnt 0 or -2 still makes one member.
    int count = given.isEmpty() ? std::max(1, b.value("cnt").toInt(3)) : int(given.size());
    // batch carries the batch's type, 1 unless given, so members normally hold a nonzero batch.
    // That nonzero value makes grab refuse a member taken alone and makes nearby skip it.
    QJsonObject common{{"startLatitude", b.value("startLatitude").toDouble(latitude)},
                       {"startLongitude", b.value("startLongitude").toDouble(longitude)},
                       {"start", b.value("start").toString(u("郑州市金水区花园路"))},
                       {"startAddr2", b.value("startAddr2").toString(u("国基路口"))},
                       {"fromPhone", b.value("fromPhone").toString("13800000001")},
                       {"batch", b.value("type").toInt()},
                       {"batchId", QString::fromStdString(id)},
                       {"batchCnt", count}};
    QJsonArray members;
    double mileage = 0;
    for (int i = 0; i < count; ++i) {
        // Members past the given ones start empty and take every default.
        QJsonObject member = i < given.size() ? given.at(i).toObject() : QJsonObject{};
        for (auto it = common.begin(); it != common.end(); ++it) fill(member, it.key(), it.value());
        // Each member has a receiver of its own, who gets that member's code.
        fill(member, "phone", QString::asprintf("139%08llu", serial_ % 100000000ULL));
        // Only endLatitude is spread per member, by 0.006 per position (i = 0 gives +0.006);
        // endLongitude falls to makeOrder's default. The phone filled just before uses the serial
        // ahead of makeOrder's draw, so a member without an id gets its own id digits, e.g.
        // 13900050004 for "50004".
        if (!member.contains("endLatitude"))
            member.insert("endLatitude", latitude + 0.006 * (i + 1));
        // The batch's start fields are already in member, so makeOrder's fill cannot replace them
        // with its own defaults.
        member = makeOrder(member, latitude, longitude);
        mileage += member.value("mileage").toDouble();
        members.append(member);
    }
    mileage = round2(mileage);
    // A second pass, because the total mileage is known only once every member is built. Each
    // member gets that total and its 1-based position. Members are stored in orders_ only here,
    // and never in orderSequence_.
    for (qsizetype i = 0; i < members.size(); ++i) {
        QJsonObject member = members.at(i).toObject();
        member.insert("batchMileage", mileage);
        member.insert("batchNo", int(i + 1));
        members[i] = member;
        orders_[member.value("id").toString().toStdString()] = member;
    }
    // Copies back to the batch only the start* fields and fromPhone, through fill so given batch
    // values stay.
    for (auto it = common.begin(); it != common.end(); ++it) {
        if (it.key().startsWith("start") || it.key() == "fromPhone") fill(b, it.key(), it.value());
    }
    // orders and cnt are overwritten so the batch matches the members actually built.
    b.insert("orders", members);
    b.insert("cnt", count);
    fill(b, "mileage", mileage);
    fill(b, "createAt", QString::fromStdString(nowText()));
    fill(b, "zone", "410100");
    batches_[id] = b;
    // The prefix marks a batch in the shared sequence; nearby and ofCourier strip its 6
    // characters.
    orderSequence_.push_back("batch:" + id);
    return b;
}

// Jobs keep their own map and sequence and are never listed by nearby or ofCourier; the id is
// checked only against jobs_.
QJsonObject OrderBook::addJob(QJsonObject j, double latitude, double longitude) {
    std::lock_guard lock(mutex_);
    std::string id = j.value("id").toVariant().toString().toStdString();
    if (id.empty() || jobs_.count(id)) id = nextId();
    j.insert("id", QString::fromStdString(id));
    fill(j, "sku", QString("JN%1").arg(QString::fromStdString(id)));
    fill(j, "state", 2);
    fill(j, "phone", "13800000003");
    fill(j, "name", u("客户"));
    fill(j, "addr", u("郑州市金水区文化路"));
    fill(j, "addr1", u("3号楼2单元"));
    fill(j, "latitude", latitude + 0.005);
    fill(j, "longitude", longitude + 0.004);
    fill(j, "category", 11);
    fill(j, "categoryName", u("日常保洁"));
    fill(j, "pCategory", 1);
    fill(j, "pCategoryName", u("家政服务"));
    fill(j, "price", 60.0);
    fill(j, "createAt", QString::fromStdString(nowText()));
    fill(j, "zone", "410100");
    jobs_[id] = j;
    jobSequence_.push_back(id);
    return j;
}

std::optional<QJsonObject> OrderBook::find(Kind kind, const std::string& id) const {
    std::lock_guard lock(mutex_);
    const auto& table = kind == Kind::Order ? orders_ : kind == Kind::Batch ? batches_ : jobs_;
    auto it = table.find(id);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

// Marks an open record as taken by the courier. It returns a reason text for a missing record, a
// batch member grabbed alone, or a record no longer at state 2, and an empty string otherwise.
std::string OrderBook::grab(Kind kind, const std::string& id, const std::string& courierId) {
    std::lock_guard lock(mutex_);
    auto& table = kind == Kind::Order ? orders_ : kind == Kind::Batch ? batches_ : jobs_;
    auto it = table.find(id);
    if (it == table.end()) return kind == Kind::Job ? "服务不存在" : "订单不存在";
    QJsonObject& record = it->second;
    // Only Kind::Order is checked for batch membership, so a member can be taken only through its
    // batch.
    if (kind == Kind::Order && record.value("batch").toInt() != 0) return "批量单请整单抢";
    if (record.value("state").toInt() != 2) return kind == Kind::Job ? "服务已被抢" : "订单已被抢";
    QString now = QString::fromStdString(nowText());
    record.insert("state", 3);
    record.insert("catchAt", now);
    // The courier key differs by kind: orders get postman, batches postmanId, and jobs both.
    // ofCourier reads postman, while jobsOf and the batch steps read postmanId.
    record.insert(kind == Kind::Batch ? "postmanId" : "postman", QString::fromStdString(courierId));
    if (kind == Kind::Job) record.insert("postmanId", QString::fromStdString(courierId));
    // Each member is set grabbed both in the batch's embedded list and in orders_, which is where
    // ofCourier finds it.
    if (kind == Kind::Batch) {
        QJsonArray members = record.value("orders").toArray();
        for (qsizetype i = 0; i < members.size(); ++i) {
            QJsonObject member = members.at(i).toObject();
            member.insert("state", 3);
            member.insert("catchAt", now);
            member.insert("postman", QString::fromStdString(courierId));
            members[i] = member;
            orders_[member.value("id").toString().toStdString()] = member;
        }
        record.insert("orders", members);
    }
    return {};
}

// Records that this courier declines the id so nearby hides it from them; refused_ is a set, so
// refusing twice changes nothing. Order and batch ids are each looked up in both tables.
std::string OrderBook::refuse(Kind kind, const std::string& id, const std::string& courierId) {
    std::lock_guard lock(mutex_);
    bool known = (kind == Kind::Job ? jobs_.count(id) : orders_.count(id) + batches_.count(id)) > 0;
    if (!known) return kind == Kind::Job ? "服务不存在" : "订单不存在";
    refused_.insert({courierId, id});
    return {};
}

// Scans the whole sequence under the lock and measures from the given point to each open row's
// start, so the cost grows with every order ever added.
OrderBook::Page OrderBook::nearby(double latitude, double longitude, int page, int limit,
                                  const std::string& courierId) const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<double, QJsonObject>> rows;
    for (const std::string& key : orderSequence_) {
        QJsonObject row;
        std::string id = key;
        // A batch shows as its first member, but the refusal check below uses the batch id.
        if (key.rfind("batch:", 0) == 0) {
            id = key.substr(6);
            const QJsonObject& batch = batches_.at(id);
            if (batch.value("state").toInt() != 2 || batch.value("orders").toArray().isEmpty())
                continue;
            row = batch.value("orders").toArray().at(0).toObject();
        } else {
            row = orders_.at(id);
            // Batch members are skipped here because they appear through their batch.
            if (row.value("state").toInt() != 2 || row.value("batch").toInt() != 0) continue;
        }
        if (refused_.count({courierId, id})) continue;
        double d = geo::distanceMetres(latitude, longitude, row.value("startLatitude").toDouble(),
                                       row.value("startLongitude").toDouble());
        rows.emplace_back(d, row);
    }
    // stable_sort keeps creation order among equal distances.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Page out;
    out.total = int(rows.size());
    // Pages are 1-based. Page 0 or less reads as page 1, and a negative limit as 0, which returns
    // no rows but the full total. Page 3 with limit 10 gives rows 20 to 29.
    std::size_t first = std::size_t(std::max(page - 1, 0)) * std::size_t(std::max(limit, 0));
    for (std::size_t i = first; i < rows.size() && i < first + std::size_t(std::max(limit, 0)); ++i)
        out.rows.push_back(rows[i].second);
    return out;
}

OrderBook::Page OrderBook::ofCourier(const std::string& courierId, bool finished, int page,
                                     int limit) const {
    std::lock_guard lock(mutex_);
    std::vector<QJsonObject> rows;
    for (const std::string& key : orderSequence_) {
        if (key.rfind("batch:", 0) == 0) {
            // Members are read from orders_, so states set after the grab count; at() requires
            // every member to be stored, which addBatch does.
            for (const auto& member : batches_.at(key.substr(6)).value("orders").toArray()) {
                QJsonObject row =
                    orders_.at(member.toObject().value("id").toString().toStdString());
                int state = row.value("state").toInt();
                if (row.value("postman").toString().toStdString() == courierId &&
                    (finished ? state == 5 : (state == 3 || state == 4)))
                    rows.push_back(row);
            }
            continue;
        }
        const QJsonObject& row = orders_.at(key);
        int state = row.value("state").toInt();
        if (row.value("postman").toString().toStdString() == courierId &&
            (finished ? state == 5 : (state == 3 || state == 4)))
            rows.push_back(row);
    }
    Page out;
    out.total = int(rows.size());
    std::size_t first = std::size_t(std::max(page - 1, 0)) * std::size_t(std::max(limit, 0));
    for (std::size_t i = first; i < rows.size() && i < first + std::size_t(std::max(limit, 0)); ++i)
        out.rows.push_back(rows[i]);
    return out;
}

// Unknown ids are skipped, so the result can be shorter than ids; it keeps their order.
std::vector<QJsonObject> OrderBook::jobs(const std::vector<std::string>& ids) const {
    std::lock_guard lock(mutex_);
    std::vector<QJsonObject> out;
    for (const std::string& id : ids) {
        auto it = jobs_.find(id);
        if (it != jobs_.end()) out.push_back(it->second);
    }
    return out;
}

// edit works on a copy, and the copy is stored only when edit returns empty, so a refusing edit
// never alters the record. edit runs while mutex_ is held, so it must not call back into this
// OrderBook.
std::string OrderBook::change(Kind kind, const std::string& id,
                              const std::function<std::string(QJsonObject&)>& edit) {
    std::lock_guard lock(mutex_);
    auto& table = kind == Kind::Order ? orders_ : kind == Kind::Batch ? batches_ : jobs_;
    auto it = table.find(id);
    if (it == table.end()) return kind == Kind::Job ? "服务不存在" : "订单不存在";
    QJsonObject copy = it->second;
    std::string refusal = edit(copy);
    if (refusal.empty()) it->second = copy;
    return refusal;
}

std::vector<QJsonObject> OrderBook::jobsOf(const std::string& courierId,
                                           const std::function<bool(int state)>& wanted) const {
    std::lock_guard lock(mutex_);
    std::vector<QJsonObject> out;
    // Matches on postmanId, which grab sets for jobs.
    for (const std::string& id : jobSequence_) {
        const QJsonObject& job = jobs_.at(id);
        if (job.value("postmanId").toString().toStdString() == courierId &&
            wanted(job.value("state").toInt()))
            out.push_back(job);
    }
    return out;
}

// An unknown batch, or one held by another courier, gives nothing.
std::optional<QJsonObject> OrderBook::heldBatch(const std::string& id,
                                                const std::string& courierId) const {
    std::lock_guard lock(mutex_);
    auto it = batches_.find(id);
    if (it == batches_.end() || it->second.value("postmanId").toString().toStdString() != courierId)
        return std::nullopt;
    QJsonObject batch = it->second;
    QJsonArray members;
    // Members are replaced with their current orders_ records, and the embedded copy is kept when
    // a member is gone, since later edits reach only orders_.
    for (const auto& member : batch.value("orders").toArray()) {
        auto found = orders_.find(member.toObject().value("id").toString().toStdString());
        members.append(found != orders_.end() ? found->second : member.toObject());
    }
    batch.insert("orders", members);
    return batch;
}

// Requires the holder and state 3. It moves the batch to 4 and each member still at 3 to 4, and
// leaves members in other states as they are.
std::string OrderBook::takeBatch(const std::string& id, const std::string& courierId) {
    std::lock_guard lock(mutex_);
    auto it = batches_.find(id);
    if (it == batches_.end() || it->second.value("postmanId").toString().toStdString() != courierId)
        return "订单不存在";
    QJsonObject& batch = it->second;
    if (batch.value("state").toInt() != 3) return "订单状态不正确";
    const QString now = QString::fromStdString(nowText());
    batch.insert("state", 4);
    batch.insert("takeAt", now);
    for (const auto& member : batch.value("orders").toArray()) {
        auto found = orders_.find(member.toObject().value("id").toString().toStdString());
        if (found == orders_.end() || found->second.value("state").toInt() != 3) continue;
        found->second.insert("state", 4);
        // Members get takeingAt while the batch gets takeAt.
        found->second.insert("takeingAt", now);
    }
    return {};
}

// False for an unknown or already finished batch, so true comes once per batch. Any member that is
// missing from orders_ or not at 5 keeps the batch open.
bool OrderBook::finishBatchIfDelivered(const std::string& batchId) {
    std::lock_guard lock(mutex_);
    auto it = batches_.find(batchId);
    if (it == batches_.end() || it->second.value("state").toInt() == 5) return false;
    for (const auto& member : it->second.value("orders").toArray()) {
        auto found = orders_.find(member.toObject().value("id").toString().toStdString());
        if (found == orders_.end() || found->second.value("state").toInt() != 5) return false;
    }
    it->second.insert("state", 5);
    it->second.insert("finishAt", QString::fromStdString(nowText()));
    return true;
}

}  // namespace service
