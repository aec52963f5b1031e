#pragma once
// The referrals couriers have made by SMS ("/refer/phone"), and the guard of the account
// password check ("/postman/verify"): after kMaxWrongTries wrong passwords in a row a
// courier's checks are refused for kLockout. Thread-safe.
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace service {

class ReferralBook {
  public:
    struct Referral {
        std::string referrer;  // the courier's id
        std::string phone;
        std::string at;  // "yyyy-MM-dd HH:mm:ss"
    };
    enum class Outcome { Added, AlreadyReferred };

    static constexpr int kMaxWrongTries = 5;
    static constexpr std::chrono::minutes kLockout{15};

    // Records a referral; a phone is referred once, whoever referred it first.
    Outcome add(const std::string& referrer, const std::string& phone, const std::string& at);
    std::vector<Referral> referrals() const;

    // The password check's guard: whether the courier may try now, and the outcome of a try.
    bool verifyLocked(const std::string& courierId) const;
    void verifyTried(const std::string& courierId, bool right);

  private:
    struct Tries {
        int wrong = 0;
        std::chrono::steady_clock::time_point lockedUntil{};
    };
    mutable std::mutex mutex_;
    std::vector<Referral> referrals_;
    std::map<std::string, Tries> tries_;
};

}  // namespace service
