#pragma once
// Publishes push payloads to the MQTT broker (libmosquitto). One connection, opened on
// the first publish and kept; a publish waits (bounded) for the broker's acknowledgement.
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>

struct mosquitto;

namespace service {

class PushPublisher {
  public:
    // brokerUrl: "mqtt://host:port" (port 1883 when left out); empty disables pushes.
    explicit PushPublisher(std::string brokerUrl);
    ~PushPublisher();
    PushPublisher(const PushPublisher&) = delete;
    PushPublisher& operator=(const PushPublisher&) = delete;

    const std::string& brokerUrl() const { return url_; }
    void setBrokerUrl(const std::string& url);

    // Publishes the payload with QoS 1; false with a reason when it was not acknowledged.
    bool publish(const std::string& topic, const std::string& payload,
                 std::string* error = nullptr);

    static bool parseUrl(const std::string& url, std::string& host, int& port);

  private:
    bool connectLocked(std::string* error);
    void disconnectLocked();
    static void onPublish(struct mosquitto*, void* self, int mid);
    static void onDisconnect(struct mosquitto*, void* self, int rc);

    std::mutex publishMutex_;  // one publish at a time
    std::mutex stateMutex_;
    std::condition_variable acknowledged_;
    std::set<int> acked_;
    bool connected_ = false;
    std::string url_;
    struct mosquitto* client_ = nullptr;
};

}  // namespace service
