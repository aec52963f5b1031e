#include "ReferralBook.h"

#include <algorithm>

namespace service {

ReferralBook::Outcome ReferralBook::add(const std::string& referrer, const std::string& phone,
                                        const std::string& at) {
    std::lock_guard lock(mutex_);
    const bool known = std::any_of(referrals_.begin(), referrals_.end(),
                                   [&](const Referral& r) { return r.phone == phone; });
    if (known) return Outcome::AlreadyReferred;
    referrals_.push_back({referrer, phone, at});
    return Outcome::Added;
}

std::vector<ReferralBook::Referral> ReferralBook::referrals() const {
    std::lock_guard lock(mutex_);
    return referrals_;
}

bool ReferralBook::verifyLocked(const std::string& courierId) const {
    std::lock_guard lock(mutex_);
    auto it = tries_.find(courierId);
    return it != tries_.end() && std::chrono::steady_clock::now() < it->second.lockedUntil;
}

void ReferralBook::verifyTried(const std::string& courierId, bool right) {
    std::lock_guard lock(mutex_);
    Tries& tries = tries_[courierId];
    if (right) {
        tries = Tries{};
        return;
    }
    if (++tries.wrong >= kMaxWrongTries) {
        tries.wrong = 0;
        tries.lockedUntil = std::chrono::steady_clock::now() + kLockout;
    }
}

}  // namespace service
