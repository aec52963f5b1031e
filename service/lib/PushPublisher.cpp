/*
 * Sends payloads to an MQTT broker over one libmosquitto client, which publish connects lazily and
 * reopens after a drop. publishMutex_ lets one caller at a time publish, reconfigure or destroy,
 * and the *Locked helpers expect it held. The client's network thread runs onPublish and
 * onDisconnect, which record acknowledged message ids and the connection state under stateMutex_
 * and wake the waiting publish through acknowledged_.
 */
#include "PushPublisher.h"

#include <mosquitto.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace service {

namespace {
// How long publish waits for the broker's QoS 1 acknowledgement.
constexpr auto kAckTimeout = std::chrono::seconds(5);
std::once_flag libraryInit;
// Counts the clients made in this process, so client ids stay distinct across reconnects.
std::atomic<int> clientSerial{0};

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}
}  // namespace

PushPublisher::PushPublisher(std::string brokerUrl) : url_(std::move(brokerUrl)) {
    // libmosquitto must be initialised once per process before any client is made.
    std::call_once(libraryInit, [] { mosquitto_lib_init(); });
}

PushPublisher::~PushPublisher() {
    std::lock_guard publishLock(publishMutex_);
    disconnectLocked();
}

void PushPublisher::setBrokerUrl(const std::string& url) {
    std::lock_guard publishLock(publishMutex_);
    disconnectLocked();
    url_ = url;
}

bool PushPublisher::parseUrl(const std::string& url, std::string& host, int& port) {
    std::string rest = url;
    const std::string scheme = "mqtt://";
    if (rest.rfind(scheme, 0) == 0)
        rest = rest.substr(scheme.size());
    else if (rest.find("://") != std::string::npos)
        return false;
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    port = 1883;
    auto colon = rest.rfind(':');
    if (colon != std::string::npos) {
        std::string portText = rest.substr(colon + 1);
        char* end = nullptr;
        long value = std::strtol(portText.c_str(), &end, 10);
        if (portText.empty() || *end || value < 1 || value > 65535) return false;
        port = int(value);
        rest = rest.substr(0, colon);
    }
    if (rest.empty() || rest.find('/') != std::string::npos) return false;
    host = rest;
    return true;
}

void PushPublisher::onPublish(struct mosquitto*, void* self, int mid) {
    auto* publisher = static_cast<PushPublisher*>(self);
    {
        std::lock_guard lock(publisher->stateMutex_);
        // Ids are kept in a set, so an acknowledgement that arrives before publish starts waiting
        // is not lost.
        publisher->acked_.insert(mid);
    }
    publisher->acknowledged_.notify_all();
}

// Clearing connected_ wakes a waiting publish, so it stops at once rather than at the timeout.
void PushPublisher::onDisconnect(struct mosquitto*, void* self, int) {
    auto* publisher = static_cast<PushPublisher*>(self);
    {
        std::lock_guard lock(publisher->stateMutex_);
        publisher->connected_ = false;
    }
    publisher->acknowledged_.notify_all();
}

bool PushPublisher::connectLocked(std::string* error) {
    {
        std::lock_guard lock(stateMutex_);
        // An open connection is reused; otherwise any dead client is torn down first.
        if (client_ && connected_) return true;
    }
    disconnectLocked();
    std::string host;
    int port = 0;
    if (url_.empty()) {
        setError(error, "no push broker configured");
        return false;
    }
    if (!parseUrl(url_, host, port)) {
        setError(error, "bad broker address: " + url_);
        return false;
    }
    // The pid and the serial keep ids distinct between processes and reconnects, since an MQTT
    // broker drops an older client that shares an id.
    std::string clientId =
        "courier-service-" + std::to_string(getpid()) + "-" + std::to_string(++clientSerial);
    client_ = mosquitto_new(clientId.c_str(), true, this);
    if (!client_) {
        setError(error, "cannot create the MQTT client");
        return false;
    }
    mosquitto_publish_callback_set(client_, &PushPublisher::onPublish);
    mosquitto_disconnect_callback_set(client_, &PushPublisher::onDisconnect);
    int rc = mosquitto_connect(client_, host.c_str(), port, 30);
    if (rc != MOSQ_ERR_SUCCESS) {
        setError(error, std::string("cannot reach the broker: ") + mosquitto_strerror(rc));
        mosquitto_destroy(client_);
        client_ = nullptr;
        return false;
    }
    {
        std::lock_guard lock(stateMutex_);
        // Set before the network thread starts, so a disconnect it reports is not overwritten.
        // Acknowledgements from the old client are cleared so they cannot match new message ids.
        connected_ = true;
        acked_.clear();
    }
    mosquitto_loop_start(client_);
    return true;
}

// Must run without stateMutex_ held, because stopping the loop waits for the network thread, whose
// callbacks take that mutex.
void PushPublisher::disconnectLocked() {
    if (!client_) return;
    mosquitto_disconnect(client_);
    mosquitto_loop_stop(client_, false);
    mosquitto_destroy(client_);
    client_ = nullptr;
    std::lock_guard lock(stateMutex_);
    connected_ = false;
}

bool PushPublisher::publish(const std::string& topic, const std::string& payload,
                            std::string* error) {
    std::lock_guard publishLock(publishMutex_);
    // A connection the broker dropped is opened again once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connectLocked(error)) return false;
        int mid = 0;
        int rc = mosquitto_publish(client_, &mid, topic.c_str(), int(payload.size()),
                                   payload.data(), 1, false);
        // A lost connection is closed, and the loop tries once more with a fresh one.
        if (rc == MOSQ_ERR_NO_CONN || rc == MOSQ_ERR_CONN_LOST) {
            disconnectLocked();
            continue;
        }
        if (rc != MOSQ_ERR_SUCCESS) {
            setError(error, std::string("publish refused: ") + mosquitto_strerror(rc));
            return false;
        }
        std::unique_lock lock(stateMutex_);
        bool done = acknowledged_.wait_for(lock, kAckTimeout,
                                           [&] { return acked_.count(mid) > 0 || !connected_; });
        // Erasing the id also keeps acked_ from growing.
        if (done && acked_.erase(mid)) return true;
        bool lost = !connected_;
        // The state lock is released before disconnectLocked. A timeout while still connected
        // fails at once, while a drop goes round for the one retry.
        lock.unlock();
        disconnectLocked();
        if (!lost) {
            setError(error, "the broker did not acknowledge the message");
            return false;
        }
    }
    setError(error, "the connection to the broker was lost");
    return false;
}

}  // namespace service
