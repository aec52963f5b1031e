#pragma once
// Inside of LocalService, shared by its route files. Not part of the public interface.
#include "AccountBook.h"
#include "CourierDirectory.h"
#include "LocalService.h"
#include "MoneyBook.h"
#include "OrderBook.h"
#include "PushPublisher.h"
#include "ReportBook.h"
#include "ReferralBook.h"
#include "RequestJournal.h"
#include "ServiceClock.h"
#include "UploadStore.h"

#include <httplib.h>

#include <QJsonObject>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace service {

struct LocalService::Impl {
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    struct Route {
        std::string method;
        std::string path;  // exact path, or a prefix when it ends with '/'
        Handler handler;
    };

    explicit Impl(ServiceOptions options);

    ServiceOptions options;
    httplib::Server server;
    std::thread thread;
    std::atomic<int> port{0};
    std::atomic<bool> running{false};

    RequestJournal journal;
    ServiceClock clock;  // of the time limits; before the books that read it
    CourierDirectory couriers{clock};
    OrderBook orders;
    MoneyBook money;
    ReportBook reports;
    ReferralBook referrals{clock};
    AccountBook accounts;
    PushPublisher push;
    std::unique_ptr<UploadStore> uploads;
    std::filesystem::path ownedDataDir;  // a temp folder we made and remove

    std::mutex holdMutex;
    std::condition_variable holdCv;
    bool stopping = false;
    int releases = 0;  // held replies let go and not yet sent

    std::vector<Route> routes;

    void log(const std::string& line) const;
    std::string baseUrl() const;

    void installRoutes();
    // Riding routes and map tiles (MapRoutes.cpp).
    void addMapRoutes();

    void addApiRoutes();
    void addTaskRoutes();   // TaskRoutes.cpp: the steps of an errand task
    void addBatchRoutes();  // BatchRoutes.cpp: a batch's detail and the pick-up of its bundle
    void addAdminRoutes();
    void addMoneyRoutes();
    void addWebPages();        // the web host's pages (WebPages.cpp)
    void addReportRoutes();    // monthly figures, notices, feedback (ReportRoutes.cpp)
    void addJobRoutes();       // local-service jobs after the grab (JobRoutes.cpp)
    void addReferralRoutes();  // referrals and the password check (ReferralRoutes.cpp)
    void addAccountRoutes();   // account password and phone (AccountRoutes.cpp)
    void dispatch(const httplib::Request& req, httplib::Response& res);
    void applyScript(const ScriptedReply& script, httplib::Response& res);
    // Closes the connection the request came on, so that its answer never leaves.
    void dropConnection(const httplib::Request& req);
    // Waits until a held reply is let go (true) or the service stops (false).
    bool waitForRelease();
    // Waits for the given time, or until the service stops; true when it stopped.
    bool waitOrStop(std::optional<std::chrono::milliseconds> duration);

    // Session helpers: the request's known session, or a new one set as a cookie on res.
    std::string sessionOf(const httplib::Request& req) const;
    std::string ensureSession(const httplib::Request& req, httplib::Response& res);
    // The signed-in courier, or nothing after a "state" 3 reply has been written.
    std::optional<Courier> signedIn(const httplib::Request& req, httplib::Response& res);

    // Pushes.
    bool publishMessage(const std::string& registrationId, const std::string& contentType,
                        const QJsonObject& extras, std::string* error);
    bool publishNotification(const std::string& registrationId, const std::string& contentType,
                             const QJsonObject& data, const std::string& alert, int badge,
                             const std::string& sound, std::string* error);
    int offer(const std::string& contentType, const QJsonObject& record,
              const std::string& courierId, bool asNotification, std::string* error);
    std::pair<double, double> defaultPosition() const;

    // The customer's side of a job (JobRoutes.cpp): moves it and pushes the matching status
    // to its provider.
    struct JobMove {
        bool ok = false;
        std::string error;      // why the job was not moved
        QJsonObject job;        // the job as moved
        int pushed = 0;         // devices reached
        std::string pushError;  // why the push did not go out
    };
    JobMove moveJob(const std::string& id, const std::string& action, const QJsonObject& fields,
                    bool push, bool asNotification);  // (lat, lon) to place new orders near
};

// JSON helpers for the route files.
namespace json {
void reply(httplib::Response& res, const QJsonObject& object, int status = 200);
void ok(httplib::Response& res, const char* action, QJsonObject extra = {});
void fail(httplib::Response& res, const char* action, int state, const std::string& msg);
std::optional<QJsonObject> body(const httplib::Request& req);
std::string text(const QJsonValue& value);  // a string or a number as text
QJsonObject postman(const Courier& courier);
void applyCourierFields(const QJsonObject& fields, Courier& courier);
}  // namespace json

// The bank card fields of "/postman/modify" (MoneyRoutes.cpp): a refusal for a blank bank
// name or card number, and the change (bankCards follows the number).
namespace money {
std::optional<std::string> bankFieldsError(const QJsonObject& body);
void applyBankFields(const QJsonObject& body, Courier& courier);
}  // namespace money

// The account fields of "/postman/modify" (AccountRoutes.cpp): a refusal for an empty
// password, a phone that is no mobile number or belongs to another courier; the change
// (the password kept only as a hash).
namespace account {
std::optional<std::string> fieldsError(const QJsonObject& body, const Courier& me,
                                       const CourierDirectory& couriers);
void applyFields(const QJsonObject& body, Courier& courier, AccountBook& accounts);
}  // namespace account

}  // namespace service
