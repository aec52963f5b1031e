#pragma once
// MQTT topics on which the service delivers pushes to a courier's device.
//
// A device registers with the service under a registration id ("/postman/pushid") and
// subscribes to two topics under that id:
//   courier/<registrationId>/message       in-app custom messages
//                                          {"content_type": ..., "extras": {...}}
//   courier/<registrationId>/notification  remote notifications
//                                          {"aps": {"alert": ..., "badge": n, "sound": ...},
//                                           "content_type": ..., "data": {...}}
// Payloads are UTF-8 JSON objects, published with QoS 1 and not retained.
#include <string>
#include <string_view>

namespace service::push {

inline constexpr std::string_view kTopicRoot = "courier";
inline constexpr std::string_view kMessageLevel = "message";
inline constexpr std::string_view kNotificationLevel = "notification";
inline constexpr int kQos = 1;

// A registration id becomes one topic level: it must be non-empty, at most 128 bytes, and
// free of the MQTT separators and wildcards ('/', '+', '#') and of control characters.
inline bool isValidRegistrationId(std::string_view id) {
    if (id.empty() || id.size() > 128) return false;
    for (unsigned char c : id) {
        if (c == '/' || c == '+' || c == '#' || c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

inline std::string messageTopic(std::string_view registrationId) {
    return std::string(kTopicRoot) + "/" + std::string(registrationId) + "/" +
           std::string(kMessageLevel);
}

inline std::string notificationTopic(std::string_view registrationId) {
    return std::string(kTopicRoot) + "/" + std::string(registrationId) + "/" +
           std::string(kNotificationLevel);
}

}  // namespace service::push
