/*
 * Test helpers for driving the service over HTTP and watching its MQTT broker. ServiceClient sends
 * GETs, JSON POSTs and multipart uploads with a JSESSIONID cookie taken from its public session
 * field, and it refreshes that field from any reply whose Set-Cookie starts with that name.
 * MqttSubscriber runs the mosquitto network loop on its own thread. Its callbacks record the
 * connection, the subscription acknowledgements and the messages under one mutex and wake waiters
 * through one condition variable. Call subscribe before waitFor; each waits at most five seconds.
 */
#pragma once
// A small HTTP client that keeps the session cookie like the app's cookie store, and an MQTT
// subscriber that collects what reaches its topics.
#include <httplib.h>
#include <mosquitto.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

struct Reply {
    int status = 0;  // 0: no reply
    std::string body;
    std::string setCookie;
    std::string contentType;
    // A body that is not a JSON object gives an empty object, so its values read as 0, false or
    // empty.
    QJsonObject json() const {
        return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    }
};

class ServiceClient {
  public:
    explicit ServiceClient(const std::string& baseUrl, int readTimeoutMs = 120000)
        : client_(baseUrl) {
        // Splits milliseconds into seconds and microseconds: 120000 gives 120 s and 0 µs, and 1500
        // gives 1 s and 500000 µs.
        client_.set_read_timeout(readTimeoutMs / 1000, (readTimeoutMs % 1000) * 1000);
    }

    Reply get(const std::string& target, const httplib::Headers& extra = {}) {
        return wrap(client_.Get(target, withCookie(extra)));
    }
    Reply post(const std::string& path, const std::string& json,
               const httplib::Headers& extra = {}) {
        return wrap(client_.Post(path, withCookie(extra), json, "application/json"));
    }
    Reply upload(const std::string& path, const httplib::MultipartFormDataItems& items) {
        return wrap(client_.Post(path, withCookie({}), items));
    }

    std::string session;  // the "JSESSIONID" value kept from the last Set-Cookie

  private:
    // Takes the headers by value, so the caller's extras stay unchanged. No cookie is added while
    // session is empty.
    httplib::Headers withCookie(httplib::Headers headers) const {
        if (!session.empty()) headers.emplace("Cookie", "JSESSIONID=" + session);
        return headers;
    }
    Reply wrap(const httplib::Result& result) {
        Reply reply;
        // On a transport failure the reply keeps status 0 and session is left as it was.
        if (!result) return reply;
        reply.status = result->status;
        reply.body = result->body;
        reply.setCookie = result->get_header_value("Set-Cookie");
        reply.contentType = result->get_header_value("Content-Type");
        const std::string prefix = "JSESSIONID=";
        // rfind with position 0 is a starts-with test. Only the first Set-Cookie value is read.
        if (reply.setCookie.rfind(prefix, 0) == 0)
            session =
                reply.setCookie.substr(prefix.size(), reply.setCookie.find(';') - prefix.size());
        return reply;
    }

    httplib::Client client_;
};

class MqttSubscriber {
  public:
    struct Message {
        std::string topic;
        std::string payload;
    };

    MqttSubscriber() {
        mosquitto_lib_init();
        // Passes this as userdata so the captureless callbacks can reach the object.
        client_ = mosquitto_new(nullptr, true, this);
        mosquitto_connect_callback_set(client_, [](mosquitto*, void* self, int rc) {
            auto* me = static_cast<MqttSubscriber*>(self);
            std::lock_guard lock(me->mutex_);
            // A refused connection leaves connected_ false, so subscribe gives up after its
            // five-second wait.
            me->connected_ = rc == 0;
            me->changed_.notify_all();
        });
        mosquitto_subscribe_callback_set(client_, [](mosquitto*, void* self, int, int, const int*) {
            auto* me = static_cast<MqttSubscriber*>(self);
            std::lock_guard lock(me->mutex_);
            // Counts acknowledgements, one for each mosquitto_subscribe call.
            ++me->subscriptions_;
            me->changed_.notify_all();
        });
        mosquitto_message_callback_set(
            client_, [](mosquitto*, void* self, const mosquitto_message* m) {
                auto* me = static_cast<MqttSubscriber*>(self);
                std::lock_guard lock(me->mutex_);
                // The payload is copied by its length because it need not be NUL-terminated.
                me->messages_.push_back({m->topic, std::string(static_cast<const char*>(m->payload),
                                                               std::size_t(m->payloadlen))});
                me->changed_.notify_all();
            });
    }
    ~MqttSubscriber() {
        mosquitto_disconnect(client_);
        mosquitto_loop_stop(client_, false);
        mosquitto_destroy(client_);
    }

    // Connects and subscribes to the topics; waits (bounded) until the broker confirmed both.
    bool subscribe(int port, const std::vector<std::string>& topics) {
        if (mosquitto_connect(client_, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS) return false;
        // The loop starts after connect, and the connect callback then fires on the loop thread.
        mosquitto_loop_start(client_);
        {
            std::unique_lock lock(mutex_);
            if (!changed_.wait_for(lock, std::chrono::seconds(5), [&] { return connected_; }))
                return false;
        }
        for (const std::string& topic : topics)
            mosquitto_subscribe(client_, nullptr, topic.c_str(), 1);
        std::unique_lock lock(mutex_);
        // With two topics this waits until two acknowledgements have been counted.
        return changed_.wait_for(lock, std::chrono::seconds(5),
                                 [&] { return subscriptions_ >= int(topics.size()); });
    }

    // Waits (bounded) until `count` messages arrived; returns those that did.
    std::vector<Message> waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        // The wait's result is ignored, so fewer than count messages may come back. Messages are
        // never removed, which makes count a running total.
        changed_.wait_for(lock, std::chrono::seconds(5), [&] { return messages_.size() >= count; });
        return messages_;
    }

  private:
    mosquitto* client_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool connected_ = false;
    int subscriptions_ = 0;
    std::vector<Message> messages_;
};

// A sign-in body of the given mode, shaped as the app sends it.
inline std::string loginBody(int mode, const std::string& phone, const std::string& code,
                             const std::string& sessionId) {
    QJsonObject info{{"phone", QString::fromStdString(phone)},
                     {"mode", mode},
                     {"clientType", 2},
                     {"sessionId", QString::fromStdString(sessionId)}};
    // Only mode 1 carries a code. Other modes rely on sessionId.
    if (mode == 1) info.insert("code", QString::fromStdString(code));
    // dev is 0 for mode 1 and 1 otherwise. The position is always the same fixed one.
    QJsonObject body{{"action", "Login"},
                     {"dev", mode == 1 ? 0 : 1},
                     {"loginInfo", info},
                     {"position", QJsonObject{{"longitude", 113.6253},
                                              {"latitude", 34.7466},
                                              {"cityCode", "0371"},
                                              {"mapType", 1}}}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
}
