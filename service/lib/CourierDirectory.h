#pragma once
// Couriers, sessions and SMS codes the service keeps in memory. Thread-safe.
#include "ServiceTypes.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace service {

class CourierDirectory {
  public:
    // Couriers. addCourier assigns an id when the record has none; a phone already taken
    // is refused (returns "").
    std::string addCourier(Courier courier);
    std::optional<Courier> courier(const std::string& id) const;
    std::optional<Courier> courierByPhone(const std::string& phone) const;
    std::vector<Courier> couriers() const;
    bool update(const std::string& id, const std::function<void(Courier&)>& change);

    // Sessions: the value of the "JSESSIONID" cookie. A session starts unbound and is bound
    // to a courier by a successful sign-in.
    std::string startSession();
    bool hasSession(const std::string& sessionId) const;
    void bindSession(const std::string& sessionId, const std::string& courierId);
    std::optional<std::string> courierOfSession(const std::string& sessionId) const;
    void endSessionsOf(const std::string& courierId);

    // SMS codes: six digits, one live code per phone and kind (0 sign-in, 1 receiver),
    // valid for ten minutes, used up by a successful check and spent by the fifth wrong one.
    // Codes and session ids come from the system's secure random source (SecureRandom.h).
    static constexpr int kWrongTriesAllowed = 5;
    std::string issueCode(const std::string& phone, int kind);
    std::string lastCode(const std::string& phone, int kind = -1) const;
    bool checkCode(const std::string& phone, int kind, const std::string& code);

    static bool isValidPhone(const std::string& phone);

  private:
    struct CodeEntry {
        std::string code;
        std::chrono::steady_clock::time_point issuedAt;
        unsigned long long serial = 0;
        int wrongTries = 0;
    };

    mutable std::mutex mutex_;
    unsigned long long nextId_ = 10001;
    unsigned long long codeSerial_ = 0;
    std::map<std::string, Courier> couriers_;
    std::map<std::string, std::optional<std::string>> sessions_;
    std::map<std::pair<std::string, int>, CodeEntry> codes_;
};

}  // namespace service
