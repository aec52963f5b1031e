/*
 * Keeps referrals in a list checked by phone, and per-courier password tries in a map, both under
 * one mutex.
 */
#include "ReferralBook.h"

#include <algorithm>

namespace service {

ReferralBook::Outcome ReferralBook::add(const std::string& referrer, const std::string& phone,
                                        const std::string& at) {
    std::lock_guard lock(mutex_);
    // A linear scan, so a phone already referred by anyone is refused.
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

bool ReferralBook::takeVerifyTry(const std::string& courierId) {
    std::lock_guard lock(mutex_);
    const auto now = clock_.now();
    Tries& tries = tries_[courierId];
    // For example, the fifth try starts a 15-minute lock and a sixth inside it gets false. Once
    // the lock runs out, the count restarts and that try counts as the first.
    if (tries.taken >= kMaxWrongTries) {
        if (now < tries.lockedUntil) return false;
        tries = Tries{};  // the lock has run out
    }
    if (++tries.taken == kMaxWrongTries) tries.lockedUntil = now + kLockout;
    return true;
}

void ReferralBook::verifyTried(const std::string& courierId, bool right) {
    std::lock_guard lock(mutex_);
    // A wrong try was counted when it was taken.
    if (right) tries_.erase(courierId);
}

}  // namespace service
