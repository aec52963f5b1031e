/*
 * Builds a LocalService for one test, collects its log lines, and wraps its scripting and courier
 * calls in shorthands that fail the current test on a bad result. The constructor starts the
 * service at once and records whether it started, and the destructor stops it. Each script helper
 * fills a ScriptedReply with only the fields its kind needs, then hands it to script().
 */
#include "LocalServiceFixture.h"

#include <gtest/gtest.h>

LocalServiceFixture::LocalServiceFixture(const std::string& brokerUrl) {
    service::ServiceOptions options;
    options.brokerUrl = brokerUrl;
    // The sink takes logMutex_, which logLines also takes, so appending a line and copying the log
    // never overlap.
    options.logSink = [this](const std::string& line) {
        std::lock_guard lock(logMutex_);
        log_.push_back(line);
    };
    service_ = std::make_unique<service::LocalService>(std::move(options));
    std::string error;
    // A failed start is a non-fatal failure, so the test runs on; started() lets it stop early.
    started_ = service_->start(&error);
    EXPECT_TRUE(started_) << "local service did not start: " << error;
}

LocalServiceFixture::~LocalServiceFixture() { service_->stop(); }

void LocalServiceFixture::scriptStatus(const std::string& path, int status, const std::string& body,
                                       bool once) {
    service::ScriptedReply reply;
    reply.status = status;
    reply.body = body;
    reply.once = once;
    script(path, reply);
}

void LocalServiceFixture::scriptJson(const std::string& path, const std::string& body, bool once) {
    // A JSON reply is a status reply with 200.
    scriptStatus(path, 200, body, once);
}

void LocalServiceFixture::scriptDelay(const std::string& path, int delayMs, const std::string& body,
                                      bool once) {
    service::ScriptedReply reply;
    reply.body = body;
    // Status is left at ScriptedReply's default; only the body, the delay and once are set.
    reply.delayMs = delayMs;
    reply.once = once;
    script(path, reply);
}

void LocalServiceFixture::scriptHeld(const std::string& path, const std::string& body) {
    service::ScriptedReply reply;
    reply.body = body;
    reply.held = true;
    script(path, reply);
}

void LocalServiceFixture::scriptNoAnswer(const std::string& path, bool once) {
    service::ScriptedReply reply;
    reply.noAnswer = true;
    reply.once = once;
    script(path, reply);
}

std::string LocalServiceFixture::addCourier(service::Courier courier) {
    std::string id = service_->addCourier(std::move(courier));
    // An empty id is how the service says it refused the courier.
    EXPECT_FALSE(id.empty()) << "courier not added (phone or id taken)";
    return id;
}

std::string LocalServiceFixture::addAdmittedCourier(const std::string& phone, int state, int type) {
    service::Courier courier;
    courier.phone = phone;
    courier.name = "测试跑客";
    courier.state = state;
    courier.type = type;
    return addCourier(courier);
}

service::Courier LocalServiceFixture::courier(const std::string& id) const {
    auto found = service_->courier(id);
    EXPECT_TRUE(found.has_value()) << "no courier " << id;
    // With no such courier the test fails, and a default Courier comes back so the caller can
    // still read fields.
    return found.value_or(service::Courier{});
}

std::vector<std::string> LocalServiceFixture::logLines() const {
    std::lock_guard lock(logMutex_);
    // Returns a copy taken under the lock, so the caller reads it without holding the mutex.
    return log_;
}
