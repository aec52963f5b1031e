#pragma once
// The referrals couriers have made by SMS ("/refer/phone"), and the guard of the account
// password check ("/postman/verify"): after kMaxWrongTries wrong passwords in a row a
// courier's checks are refused for kLockout. Thread-safe.
#include "ServiceClock.h"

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

    explicit ReferralBook(const ServiceClock& clock) : clock_(clock) {}

    static constexpr int kMaxWrongTries = 5;
    static constexpr std::chrono::minutes kLockout{15};

    // Records a referral; a phone is referred once, whoever referred it first.
    Outcome add(const std::string& referrer, const std::string& phone, const std::string& at);
    std::vector<Referral> referrals() const;

    // The password check's guard. A try is taken from the courier's budget before the
    // password is compared, the lock checked and the try counted under one lock, so that
    // parallel tries never get more than kMaxWrongTries compared: false when the check is
    // locked. The try that spends the budget starts the lock; a right password gives the
    // budget back and lifts it.
    bool takeVerifyTry(const std::string& courierId);
    void verifyTried(const std::string& courierId, bool right);

  private:
    struct Tries {
        int taken = 0;  // tries since the last right password or lock, counted as wrong
        std::chrono::steady_clock::time_point lockedUntil{};
    };
    const ServiceClock& clock_;
    mutable std::mutex mutex_;
    std::vector<Referral> referrals_;
    std::map<std::string, Tries> tries_;
};

}  // namespace service
