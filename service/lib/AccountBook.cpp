/*
 * Keeps each courier's password as a fresh random salt plus the digest of that salt and the
 * password, all under one mutex. Setting either stores a new entry or erases the entry. Checking
 * recomputes the digest with the stored salt and compares it byte by byte.
 */
#include "AccountBook.h"

#include "PasswordHash.h"

namespace service {

void AccountBook::setPassword(const std::string& courierId, const std::string& password) {
    std::lock_guard lock(mutex_);
    if (password.empty()) {
        secrets_.erase(courierId);
        return;
    }
    const QByteArray salt = password::salt();
    secrets_[courierId] = Secret{salt, password::digest(salt, password)};
}

AccountBook::Check AccountBook::checkPassword(const std::string& courierId,
                                              const std::string& password) const {
    std::lock_guard lock(mutex_);
    auto it = secrets_.find(courierId);
    // A courier with no entry gets NotSet rather than Wrong, so callers can tell a missing
    // password from a bad one.
    if (it == secrets_.end()) return Check::NotSet;
    const QByteArray given = password::digest(it->second.salt, password);
    unsigned char difference = 0;  // compared in constant time
    for (int i = 0; i < given.size(); ++i) difference |= given[i] ^ it->second.hash[i];
    return difference == 0 ? Check::Good : Check::Wrong;
}

bool AccountBook::hasPassword(const std::string& courierId) const {
    std::lock_guard lock(mutex_);
    return secrets_.count(courierId) != 0;
}

}  // namespace service
