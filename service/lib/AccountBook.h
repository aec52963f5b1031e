#pragma once
// The couriers' account passwords, kept in memory only as salted, stretched SHA-256
// hashes (never the password itself). A courier has none until an admin route or a
// change through "/postman/modify" sets one. Thread-safe.
#include <QByteArray>

#include <map>
#include <mutex>
#include <string>

namespace service {

class AccountBook {
  public:
    enum class Check { Good, Wrong, NotSet };

    // Sets (or replaces) the password; an empty one removes it.
    void setPassword(const std::string& courierId, const std::string& password);
    Check checkPassword(const std::string& courierId, const std::string& password) const;
    bool hasPassword(const std::string& courierId) const;

  private:
    struct Secret {
        QByteArray salt;
        QByteArray hash;
    };

    mutable std::mutex mutex_;
    std::map<std::string, Secret> secrets_;
};

}  // namespace service
