#pragma once
// Passwords the service keeps (account and withdrawal): a random salt and a salted,
// stretched SHA-256, so that a leaked table is no list of passwords.

#include <QByteArray>

#include <string>

namespace service::password {

QByteArray salt();  // 16 bytes from the system's secure random source
QByteArray digest(const QByteArray& salt, const std::string& password);

}  // namespace service::password
