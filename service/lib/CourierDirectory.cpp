/*
 * Keeps couriers, sessions and one-time SMS codes in maps that share one mutex, and every public
 * method holds that mutex for its whole body. Couriers are keyed by id. Sessions map a random id
 * to an optional courier id: bindSession fills it after sign-in, and courierOfSession reads it
 * back, ignoring bindings whose courier has gone. Codes are keyed by phone and kind; issueCode
 * consults two sliding windows before storing a fresh entry, and checkCode consults a third,
 * erases expired or spent entries and counts wrong tries. Code timing uses the injected service
 * clock, while createAt stamps use local wall-clock time.
 */
#include "CourierDirectory.h"

#include "SecureRandom.h"

#include <cstdio>
#include <ctime>

namespace service {

namespace {
// Compared with <= in checkCode, so a code is still accepted at exactly ten minutes on the service
// clock and is erased by the first check after that.
constexpr auto kCodeLifetime = std::chrono::minutes(10);

// Local time as "YYYY-MM-DD HH:MM:SS" (19 characters plus NUL, well inside 32), used only for
// createAt; localtime_r keeps concurrent requests from sharing one static tm.
std::string nowText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}
}  // namespace

bool CourierDirectory::isValidPhone(const std::string& phone) {
    // Exactly eleven ASCII digits beginning with '1'; a leading '+' or country prefix makes the
    // length or digit test fail.
    if (phone.size() != 11 || phone[0] != '1') return false;
    for (char c : phone) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The duplicate-phone test is a linear scan and is skipped for an empty phone, so any number of
// phone-less couriers can coexist; a refusal returns "".
std::string CourierDirectory::addCourier(Courier courier) {
    std::lock_guard lock(mutex_);
    if (!courier.phone.empty()) {
        for (const auto& [id, existing] : couriers_) {
            if (existing.phone == courier.phone) return {};
        }
    }
    if (courier.id.empty()) {
        // Generated ids count up from 10001 and skip numbers already taken by explicit ids: if
        // "10001" was supplied earlier, the first generated id is "10002" and nextId_ ends at
        // 10003.
        do {
            courier.id = std::to_string(nextId_++);
        } while (couriers_.count(courier.id));
    } else if (couriers_.count(courier.id)) {
        return {};
    }
    if (courier.createAt.empty()) courier.createAt = nowText();
    // Copied before the record is moved into the map, since the moved-from courier can no longer
    // be read.
    std::string id = courier.id;
    couriers_[id] = std::move(courier);
    return id;
}

// Returns a copy; the stored record changes only through update.
std::optional<Courier> CourierDirectory::courier(const std::string& id) const {
    std::lock_guard lock(mutex_);
    auto it = couriers_.find(id);
    if (it == couriers_.end()) return std::nullopt;
    return it->second;
}

std::optional<Courier> CourierDirectory::courierByPhone(const std::string& phone) const {
    std::lock_guard lock(mutex_);
    for (const auto& [id, courier] : couriers_) {
        if (courier.phone == phone) return courier;
    }
    return std::nullopt;
}

std::vector<Courier> CourierDirectory::couriers() const {
    std::lock_guard lock(mutex_);
    std::vector<Courier> out;
    for (const auto& [id, courier] : couriers_) out.push_back(courier);
    return out;
}

// change runs while the directory's non-recursive mutex is held, so it must not call any method of
// this directory, or the thread deadlocks.
bool CourierDirectory::update(const std::string& id, const std::function<void(Courier&)>& change) {
    std::lock_guard lock(mutex_);
    auto it = couriers_.find(id);
    if (it == couriers_.end()) return false;
    change(it->second);
    it->second.id = id;  // the id is the key: a change never moves a courier
    return true;
}

// Retries until the id is unused; the new session is stored unbound, so hasSession is true while
// courierOfSession stays empty until bindSession.
std::string CourierDirectory::startSession() {
    std::lock_guard lock(mutex_);
    std::string id;
    do {
        id = secure::hex(16);
    } while (sessions_.count(id));
    sessions_[id] = std::nullopt;
    return id;
}

bool CourierDirectory::hasSession(const std::string& sessionId) const {
    std::lock_guard lock(mutex_);
    return sessions_.count(sessionId) > 0;
}

// Creates the entry when it is absent; rebinding replaces the earlier courier.
void CourierDirectory::bindSession(const std::string& sessionId, const std::string& courierId) {
    std::lock_guard lock(mutex_);
    sessions_[sessionId] = courierId;
}

std::optional<std::string> CourierDirectory::courierOfSession(const std::string& sessionId) const {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(sessionId);
    // Gives nothing for an unknown session, an unbound one, or one bound to a courier id that is
    // no longer in couriers_.
    if (it == sessions_.end() || !it->second || !couriers_.count(*it->second)) return std::nullopt;
    return it->second;
}

void CourierDirectory::endSessionsOf(const std::string& courierId) {
    std::lock_guard lock(mutex_);
    // Uses the iterator that erase returns, so erasing does not invalidate the loop; unbound
    // sessions stay.
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (it->second && *it->second == courierId)
            it = sessions_.erase(it);
        else
            ++it;
    }
}

// Both windows must allow the key "kind:phone" before either records it, so a refused request
// spends no budget; the fourth request within a minute gets nothing. A new code replaces the entry
// for the same phone and kind, which also resets its wrong tries.
std::optional<std::string> CourierDirectory::issueCode(const std::string& phone, int kind) {
    std::lock_guard lock(mutex_);
    const auto now = clock_.now();
    const std::string key = std::to_string(kind) + ":" + phone;
    if (!codesPerMinute_.allows(key, now) || !codesPerHour_.allows(key, now)) return std::nullopt;
    codesPerMinute_.add(key, now);
    codesPerHour_.add(key, now);
    char buffer[8];
    // below(1000000) gives 0 to 999999, and %06u pads with zeros, e.g. 4217 becomes "004217"; six
    // digits and NUL fit in eight bytes.
    std::snprintf(buffer, sizeof buffer, "%06u", unsigned(secure::below(1000000)));
    // The rising serial lets lastCode pick the newest code across all kinds.
    codes_[{phone, kind}] = CodeEntry{buffer, now, ++codeSerial_};
    return std::string(buffer);
}

// A negative kind matches every kind; among the matches, the highest serial wins, and "" means
// none.
std::string CourierDirectory::lastCode(const std::string& phone, int kind) const {
    std::lock_guard lock(mutex_);
    const CodeEntry* latest = nullptr;
    for (const auto& [key, entry] : codes_) {
        if (key.first == phone && (kind < 0 || key.second == kind) &&
            (!latest || entry.serial > latest->serial))
            latest = &entry;
    }
    return latest ? latest->code : std::string();
}

CourierDirectory::CodeCheck CourierDirectory::checkCode(const std::string& phone, int kind,
                                                        const std::string& code) {
    std::lock_guard lock(mutex_);
    const auto now = clock_.now();
    const std::string key = std::to_string(kind) + ":" + phone;
    // The limit is checked before any lookup, so after ten wrong tries within the hour even the
    // right code gets TooManyTries.
    if (!wrongTriesPerHour_.allows(key, now)) return CodeCheck::TooManyTries;
    auto it = codes_.find({phone, kind});
    // An expired entry is erased here, so later checks find no code for it.
    const bool live = it != codes_.end() && now - it->second.issuedAt <= kCodeLifetime;
    if (it != codes_.end() && !live) codes_.erase(it);
    // An empty code never matches, and a match erases the entry, so each code works once.
    if (live && !code.empty() && it->second.code == code) {
        codes_.erase(it);
        return CodeCheck::Right;
    }
    // Every failed attempt counts toward the hourly window, including attempts made when no live
    // code exists.
    wrongTriesPerHour_.add(key, now);
    // Guessing one code has a budget too: the fifth wrong try spends it.
    if (live && ++it->second.wrongTries >= kWrongTriesAllowed) codes_.erase(it);
    return CodeCheck::Wrong;
}

}  // namespace service
