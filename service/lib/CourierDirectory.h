#pragma once
// Couriers, sessions and SMS codes the service keeps in memory. Thread-safe.
#include "ServiceClock.h"
#include "ServiceTypes.h"
#include "SlidingWindow.h"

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
    explicit CourierDirectory(const ServiceClock& clock) : clock_(clock) {}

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
    // Over time, per phone and kind (sliding windows on the service's clock): at most
    // kCodesPerMinute codes in any minute and kCodesPerHour in any hour, and at most
    // kWrongTriesPerHour wrong tries in any hour, whichever codes they were made against;
    // past that, tries are refused before any code is compared, the right one included.
    static constexpr int kWrongTriesAllowed = 5;
    static constexpr int kCodesPerMinute = 3;
    static constexpr int kCodesPerHour = 10;
    static constexpr int kWrongTriesPerHour = 10;
    // The new code, or nothing when the phone has had all the codes it may have for now.
    std::optional<std::string> issueCode(const std::string& phone, int kind);
    std::string lastCode(const std::string& phone, int kind = -1) const;
    enum class CodeCheck { Right, Wrong, TooManyTries };
    // The limit, the check and the count of a wrong try happen under one lock, so that
    // parallel tries cannot pass the limit.
    CodeCheck checkCode(const std::string& phone, int kind, const std::string& code);

    static bool isValidPhone(const std::string& phone);

  private:
    struct CodeEntry {
        std::string code;
        std::chrono::steady_clock::time_point issuedAt;
        unsigned long long serial = 0;
        int wrongTries = 0;
    };

    const ServiceClock& clock_;
    mutable std::mutex mutex_;
    unsigned long long nextId_ = 10001;
    unsigned long long codeSerial_ = 0;
    std::map<std::string, Courier> couriers_;
    std::map<std::string, std::optional<std::string>> sessions_;
    std::map<std::pair<std::string, int>, CodeEntry> codes_;
    SlidingWindow codesPerMinute_{kCodesPerMinute, std::chrono::minutes(1)};
    SlidingWindow codesPerHour_{kCodesPerHour, std::chrono::hours(1)};
    SlidingWindow wrongTriesPerHour_{kWrongTriesPerHour, std::chrono::hours(1)};
};

}  // namespace service
