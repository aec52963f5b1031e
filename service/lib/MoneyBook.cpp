/*
 * Keeps three per-courier record histories and the withdrawal-password secrets, all behind one
 * mutex. add puts new records in front, while list and count read copies and sizes. Passwords are
 * kept only as a salt plus password::digest. A counter of wrong tries in a row locks checking at
 * kMaxWrongPasswords, and the lock lasts until the password is set again. generate builds seed
 * records from fixed tables, with timestamps going back in 37-minute steps from a fixed moment, so
 * the same inputs always give the same records.
 */
#include "MoneyBook.h"

#include "PasswordHash.h"

#include <ctime>

namespace service {

namespace {

// The enum's order gives the slot in histories_: Bills is 0, Credit is 1 and Points is 2.
std::size_t index(MoneyBook::History history) { return static_cast<std::size_t>(history); }

std::string timeText(std::time_t t) {
    std::tm local{};
    // localtime_r does not share a static buffer, and it uses the service's local time zone. The
    // text therefore depends on where the service runs.
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

QString s(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void MoneyBook::add(History history, const std::string& courierId,
                    std::vector<QJsonObject> records) {
    std::lock_guard lock(mutex_);
    // operator[] creates an empty deque the first time a courier is seen.
    auto& list = histories_[index(history)][courierId];
    // The batch keeps its own order ahead of the older records. Adding [c, d] to [a, b] gives [c,
    // d, a, b].
    list.insert(list.begin(), std::make_move_iterator(records.begin()),
                std::make_move_iterator(records.end()));
}

std::vector<QJsonObject> MoneyBook::list(History history, const std::string& courierId) const {
    std::lock_guard lock(mutex_);
    const auto& all = histories_[index(history)];
    auto it = all.find(courierId);
    if (it == all.end()) return {};
    // The records are copied out while the lock is held, so callers never touch the shared deque.
    return {it->second.begin(), it->second.end()};
}

std::size_t MoneyBook::count(History history, const std::string& courierId) const {
    std::lock_guard lock(mutex_);
    const auto& all = histories_[index(history)];
    auto it = all.find(courierId);
    return it == all.end() ? 0 : it->second.size();
}

void MoneyBook::setWithdrawPassword(const std::string& courierId, const std::string& password) {
    std::lock_guard lock(mutex_);
    // An empty password deletes the secret, so later checks answer NotSet.
    if (password.empty()) {
        secrets_.erase(courierId);
        return;
    }
    const QByteArray salt = password::salt();
    // Each set draws a new salt and starts the wrong-try count at 0, which is what lifts an
    // earlier lock.
    secrets_[courierId] = Secret{salt, password::digest(salt, password), 0};
}

MoneyBook::PasswordCheck MoneyBook::checkWithdrawPassword(const std::string& courierId,
                                                          const std::string& password) {
    std::lock_guard lock(mutex_);
    auto it = secrets_.find(courierId);
    if (it == secrets_.end()) return PasswordCheck::NotSet;
    Secret& secret = it->second;
    // The lock is tested before hashing. A locked secret refuses even the right password, and
    // further tries are not counted.
    if (secret.wrong >= kMaxWrongPasswords) return PasswordCheck::Locked;
    const QByteArray given = password::digest(secret.salt, password);
    unsigned char difference = 0;  // compared in constant time
    for (int i = 0; i < given.size(); ++i) difference |= given[i] ^ secret.hash[i];
    if (difference == 0) {
        // A success clears the count, so only wrong tries in a row lead to a lock.
        secret.wrong = 0;
        return PasswordCheck::Good;
    }
    // Tries one to four answer Wrong. The fifth both counts and answers Locked.
    ++secret.wrong;
    return secret.wrong >= kMaxWrongPasswords ? PasswordCheck::Locked : PasswordCheck::Wrong;
}

std::string MoneyBook::now() { return timeText(std::time(nullptr)); }

std::vector<QJsonObject> MoneyBook::generate(History history, const Courier& courier, int count) {
    std::vector<QJsonObject> out;
    // A zero or negative count reserves nothing and yields an empty list.
    out.reserve(count > 0 ? count : 0);
    // From a fixed moment back in time, one record every 37 minutes.
    const std::time_t newest = 1719700000;
    for (int i = 0; i < count; ++i) {
        // Record i is dated i × 37 minutes before the fixed moment. Record 0 is the newest, and
        // record 2 is 74 minutes older.
        const std::string when = timeText(newest - std::time_t(i) * 37 * 60);
        if (history == History::Bills) {
            struct Kind {
                int type;
                const char* remark;
                double amount;
            };
            static const Kind kinds[] = {{1, "订单收入", 12.5}, {1, "订单收入", 8.8},
                                         {2, "好评奖励", 5},    {1, "订单收入", 21.3},
                                         {7, "超时罚款", 2},    {3, "提现", 100},
                                         {8, "提现手续费", 1},  {1, "订单收入", 15}};
            // Bill kinds cycle every eight records; type 3 is the withdrawal and the only kind
            // that gets payType 1 and a card number.
            const Kind& k = kinds[i % 8];
            // An income record (type 1) gains (i % 5) × 1.25. For i = 3 that gives 21.3 + 3.75 =
            // 25.05. Balance is the courier's balance truncated to an integer plus i % 300.
            out.push_back(QJsonObject{{"name", s(courier.name)},
                                      {"phone", s(courier.phone)},
                                      {"type", k.type},
                                      {"amount", k.amount + (i % 5) * (k.type == 1 ? 1.25 : 0)},
                                      {"balance", qint64(courier.balance) + i % 300},
                                      {"payType", k.type == 3 ? 1 : 0},
                                      {"remark", QString::fromUtf8(k.remark)},
                                      {"createAt", s(when)},
                                      {"postman", s(courier.id)},
                                      {"card", k.type == 3 ? s(courier.bankNumber) : QString()}});
        } else {
            struct Change {
                const char* remark;
                int points;
            };
            static const Change credit[] = {{"按时完成订单", 1}, {"取消订单", -2}, {"客户好评", 1}};
            static const Change points[] = {{"完成订单奖励", 10},
                                            {"订单完成后晒单", 5},
                                            {"意见反馈并采纳", 20},
                                            {"积分兑换", -50}};
            // Credit changes cycle every three records. Points, and any other history, cycle every
            // four.
            const Change& c = history == History::Credit ? credit[i % 3] : points[i % 4];
            out.push_back(QJsonObject{{"createAt", s(when)},
                                      {"points", c.points},
                                      {"postman", s(courier.id)},
                                      {"remark", QString::fromUtf8(c.remark)}});
        }
    }
    return out;
}

}  // namespace service
