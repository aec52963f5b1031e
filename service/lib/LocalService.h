#pragma once
// The local service: a small HTTP/JSON server that speaks the courier app's API on a
// loopback port, for tests, the scripted tour and scripts/run. Everything it keeps lives in
// memory (uploads under its data folder); every public call is thread-safe.
#include "ServiceTypes.h"

#include <QJsonObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace service {

class MoneyBook;
class ReferralBook;
class AccountBook;

struct ServiceOptions {
    int port = 0;           // 0: any free loopback port
    std::string brokerUrl;  // "mqtt://127.0.0.1:1883"; empty: pushes fail with a reason
    std::string dataDir;    // uploads go under <dataDir>/uploads; empty: a fresh temp folder
    // Where log lines go; unset: stdout. Log lines never carry cookies or session ids.
    std::function<void(const std::string&)> logSink;
};

class LocalService {
  public:
    explicit LocalService(ServiceOptions options = {});
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    // Binds 127.0.0.1 and serves on a thread; returns once it accepts connections.
    bool start(std::string* error = nullptr);
    // Releases held requests, stops serving and joins the thread. Also done by the destructor.
    void stop();
    bool isRunning() const;
    int port() const;
    std::string baseUrl() const;  // "http://127.0.0.1:<port>"
    std::string uploadRoot() const;

    // Requests received (admin routes excluded), oldest first.
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(const std::string& path) const;
    void clearRequests();
    // Map tiles asked for since the last clear (tiles are counted, not recorded).
    std::size_t tilesServed() const;

    // Replies scripted per path (without query); they win over the service's own answer.
    void scriptReply(const std::string& path, ScriptedReply reply);
    void clearScript(const std::string& path);
    void clearScripts();
    // Lets one held reply go (now, or as soon as a held request comes).
    void releaseHeld();

    // SMS codes sent to a phone; kind 0 sign-in, 1 receiver, -1 the latest of either. "" if none.
    std::string lastCode(const std::string& phone, int kind = -1) const;
    // Moves the clock of the service's time limits (an SMS code's lifetime, the limits of
    // codes and sign-in tries per phone, the password check's lockout) forward, as if that
    // much time had passed.
    void advanceClock(std::chrono::milliseconds step);

    // Couriers. addCourier returns the id ("" when the phone or id is taken).
    std::string addCourier(Courier courier);
    std::optional<Courier> courier(const std::string& id) const;
    std::optional<Courier> courierByPhone(const std::string& phone) const;
    bool updateCourier(const std::string& id, const std::function<void(Courier&)>& change);
    // A session signed in as the courier: the value a "JSESSIONID" cookie would carry.
    std::string openSession(const std::string& courierId);

    // Pushes through the broker (topics in PushTopics.h). false with a reason on failure.
    bool publishMessage(const std::string& registrationId, const std::string& contentType,
                        const QJsonObject& extras, std::string* error = nullptr);
    bool publishNotification(const std::string& registrationId, const std::string& contentType,
                             const QJsonObject& data, const std::string& alert, int badge = 1,
                             const std::string& sound = "default", std::string* error = nullptr);
    void setBrokerUrl(const std::string& url);

    // Orders, batches and jobs: fields left out are filled in; the stored record is returned.
    QJsonObject addOrder(const QJsonObject& fields);
    QJsonObject addBatch(const QJsonObject& fields);
    QJsonObject addJob(const QJsonObject& fields);
    std::optional<QJsonObject> order(const std::string& id) const;
    std::optional<QJsonObject> batch(const std::string& id) const;  // members as first stored
    std::optional<QJsonObject> job(const std::string& id) const;
    // The customer's side of a job: "confirm" (3 -> 4), "finish" (4 -> 5, with the evaluation
    // fields "evaluation", "attitude", "speed", "fee", "evaluationContent" when given),
    // "evaluate" (a finished job), "change" (re-matched: open again) or "cancel"; the matching
    // status ("businessconfirm", "businessfinish", "businesschange", "businesscancel") goes to
    // the provider with the job record, as a custom message or a remote notification.
    // "" when done, else why the job or the push did not go.
    std::string moveJob(const std::string& id, const std::string& action,
                        const QJsonObject& fields = {}, bool asNotification = false,
                        bool push = true);
    // Offers a record as a push ("ordernew", "batchnew", "businessnew") to one courier, or to
    // every courier on duty (of the matching type) when courierId is empty. Returns the
    // number of devices reached.
    int offer(const std::string& contentType, const QJsonObject& record,
              const std::string& courierId = {}, bool asNotification = false,
              std::string* error = nullptr);

    // Bills, credit and points histories and withdrawal passwords (MoneyBook.h).
    MoneyBook& money();
    // Referrals by SMS and the guard of the password check (ReferralBook.h).
    ReferralBook& referrals();
    // Account passwords (AccountBook.h).
    AccountBook& accounts();

    struct Impl;

  private:
    std::unique_ptr<Impl> d;
};

}  // namespace service
