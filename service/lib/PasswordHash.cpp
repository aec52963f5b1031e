/*
 * Draws 16 random salt bytes and derives a digest: SHA-256 of salt plus password, then 4096
 * further rounds, each hashing the previous state with the salt appended. The same salt and
 * password always give the same 32 bytes.
 */
#include "PasswordHash.h"

#include <QCryptographicHash>

#include "SecureRandom.h"

namespace service::password {

QByteArray salt() {
    QByteArray bytes(16, '\0');
    secure::fill(bytes.data(), std::size_t(bytes.size()));
    return bytes;
}

QByteArray digest(const QByteArray& salt, const std::string& password) {
    QByteArray state = QCryptographicHash::hash(salt + QByteArray::fromStdString(password),
                                                QCryptographicHash::Sha256);
    for (int round = 0; round < 4096; ++round)
        state = QCryptographicHash::hash(state + salt, QCryptographicHash::Sha256);
    return state;
}

}  // namespace service::password
