#pragma once
// The couriers' money side, kept in memory: bills, credit and points histories (newest
// first) and the withdrawal passwords, stored only as salted, stretched SHA-256 hashes.
// Thread-safe.
#include "ServiceTypes.h"

#include <QByteArray>
#include <QJsonObject>

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace service {

class MoneyBook {
  public:
    enum class History { Bills, Credit, Points };
    enum class PasswordCheck { Good, Wrong, NotSet, Locked };
    static constexpr int kMaxWrongPasswords = 5;

    // Puts records (newest first) in front of the courier's older ones.
    void add(History history, const std::string& courierId, std::vector<QJsonObject> records);
    // The courier's records, newest first.
    std::vector<QJsonObject> list(History history, const std::string& courierId) const;
    std::size_t count(History history, const std::string& courierId) const;

    // Sets (or replaces) the withdrawal password; an empty password removes it. Setting one
    // also lifts a lock after too many wrong tries.
    void setWithdrawPassword(const std::string& courierId, const std::string& password);
    // Good, Wrong (counted; the kMaxWrongPasswords-th wrong try locks), NotSet or Locked.
    PasswordCheck checkWithdrawPassword(const std::string& courierId, const std::string& password);

    // `count` made-up records for a courier, newest first, for seeding.
    static std::vector<QJsonObject> generate(History history, const Courier& courier, int count);
    // "yyyy-MM-dd HH:mm:ss" of the service's local time now.
    static std::string now();

  private:
    struct Secret {
        QByteArray salt;
        QByteArray hash;
        int wrong = 0;
    };

    mutable std::mutex mutex_;
    std::map<std::string, std::deque<QJsonObject>> histories_[3];
    std::map<std::string, Secret> secrets_;
};

}  // namespace service
