#include "AccountBook.h"

#include <QCryptographicHash>

#include <random>

namespace service {

QByteArray AccountBook::digest(const QByteArray& salt, const std::string& password) {
    QByteArray state = QCryptographicHash::hash(salt + QByteArray::fromStdString(password),
                                                QCryptographicHash::Sha256);
    for (int round = 0; round < 4096; ++round)
        state = QCryptographicHash::hash(state + salt, QCryptographicHash::Sha256);
    return state;
}

void AccountBook::setPassword(const std::string& courierId, const std::string& password) {
    std::lock_guard lock(mutex_);
    if (password.empty()) {
        secrets_.erase(courierId);
        return;
    }
    std::random_device random;
    QByteArray salt(16, '\0');
    for (char& byte : salt) byte = char(random() & 0xff);
    secrets_[courierId] = Secret{salt, digest(salt, password)};
}

AccountBook::Check AccountBook::checkPassword(const std::string& courierId,
                                              const std::string& password) const {
    std::lock_guard lock(mutex_);
    auto it = secrets_.find(courierId);
    if (it == secrets_.end()) return Check::NotSet;
    const QByteArray given = digest(it->second.salt, password);
    unsigned char difference = 0;  // compared in constant time
    for (int i = 0; i < given.size(); ++i) difference |= given[i] ^ it->second.hash[i];
    return difference == 0 ? Check::Good : Check::Wrong;
}

bool AccountBook::hasPassword(const std::string& courierId) const {
    std::lock_guard lock(mutex_);
    return secrets_.count(courierId) != 0;
}

}  // namespace service
