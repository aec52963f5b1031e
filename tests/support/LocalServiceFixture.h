#pragma once
// The local service in-process on a free loopback port, for a test: started by the
// constructor, stopped (held requests released, uploads removed) by the destructor.
// Owns the service; everything the service offers a test is reachable through service().
#include "LocalService.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class LocalServiceFixture {
  public:
    // brokerUrl: where pushes go ("mqtt://127.0.0.1:N", e.g. BrokerFixture::url()); may be
    // set later with setBrokerUrl. A service that fails to start fails the current test.
    explicit LocalServiceFixture(const std::string& brokerUrl = {});
    ~LocalServiceFixture();
    LocalServiceFixture(const LocalServiceFixture&) = delete;
    LocalServiceFixture& operator=(const LocalServiceFixture&) = delete;

    service::LocalService& service() { return *service_; }
    bool started() const { return started_; }
    std::string baseUrl() const { return service_->baseUrl(); }
    int port() const { return service_->port(); }
    void setBrokerUrl(const std::string& url) { service_->setBrokerUrl(url); }

    // Request log.
    std::vector<service::RecordedRequest> requests() const { return service_->requests(); }
    std::vector<service::RecordedRequest> requestsTo(const std::string& path) const {
        return service_->requestsTo(path);
    }
    void clearRequests() { service_->clearRequests(); }

    // Scripting a path's next reply (or every reply, with once = false).
    void script(const std::string& path, service::ScriptedReply reply) {
        service_->scriptReply(path, std::move(reply));
    }
    void scriptStatus(const std::string& path, int status, const std::string& body = "{}",
                      bool once = true);
    void scriptJson(const std::string& path, const std::string& body, bool once = true);
    void scriptDelay(const std::string& path, int delayMs, const std::string& body,
                     bool once = true);
    void scriptNoAnswer(const std::string& path, bool once = true);
    // The reply waits until the test lets it go with releaseHeld().
    void scriptHeld(const std::string& path, const std::string& body);
    void releaseHeld() { service_->releaseHeld(); }
    void clearScripts() { service_->clearScripts(); }

    // SMS codes: the last one sent to the phone (kind 0 sign-in, 1 receiver, -1 either).
    std::string codeFor(const std::string& phone, int kind = -1) const {
        return service_->lastCode(phone, kind);
    }

    // Couriers. addCourier fails the test when the phone is taken.
    std::string addCourier(service::Courier courier);
    // An errand courier (type 0) with the phone, in the given state (2 admitted, off duty).
    std::string addAdmittedCourier(const std::string& phone, int state = 2, int type = 0);
    service::Courier courier(const std::string& id) const;
    // A session already signed in as the courier: the "JSESSIONID" value to send.
    std::string signIn(const std::string& courierId) { return service_->openSession(courierId); }

    // Pushes (topics in PushTopics.h).
    bool publishMessage(const std::string& registrationId, const std::string& contentType,
                        const QJsonObject& extras, std::string* error = nullptr) {
        return service_->publishMessage(registrationId, contentType, extras, error);
    }
    bool publishNotification(const std::string& registrationId, const std::string& contentType,
                             const QJsonObject& data, const std::string& alert, int badge = 1,
                             std::string* error = nullptr) {
        return service_->publishNotification(registrationId, contentType, data, alert, badge,
                                             "default", error);
    }

    // What the service logged (never printed during tests).
    std::vector<std::string> logLines() const;

  private:
    std::unique_ptr<service::LocalService> service_;
    bool started_ = false;
    mutable std::mutex logMutex_;
    std::vector<std::string> log_;
};
