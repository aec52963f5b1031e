#pragma once
// Plain records the local service keeps and hands to tests.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace service {

// One request as the service received it.
struct RecordedRequest {
    struct FilePart {
        std::string name;      // form field name, e.g. "file0"
        std::string filename;  // as sent by the client
        std::string contentType;
        std::size_t size = 0;
    };
    std::string method;
    std::string path;    // path without the query
    std::string target;  // path with the query, as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;          // raw body (cut, see RequestJournal); empty for multipart
    std::size_t bodySize = 0;  // bytes of the body as received
    std::map<std::string, std::string> form;  // multipart text fields
    std::vector<FilePart> files;              // multipart file parts

    // First header of that name (case-insensitive), or "".
    std::string header(const std::string& name) const;
    // Value of the query parameter, percent-decoded, or "" when missing.
    std::string query(const std::string& name) const;
};

// A reply that a test scripts for a path, replacing what the service would answer.
struct ScriptedReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body = "{}";
    int delayMs = 0;        // wait this long before answering
    bool noAnswer = false;  // hold the request until the service stops
    bool once = true;       // false: keep answering like this until cleared
    bool held = false;      // answer only once released (LocalService::releaseHeld)
    // The service handles the request as usual (it is carried out) and the script only
    // delays its own answer by delayMs; status and body are not used.
    bool carryOut = false;
    // The request is carried out, then its connection is closed with no answer at all, as
    // when the answer is lost on the way (implies carryOut).
    bool loseAnswer = false;
};

// A courier as the service keeps it. Figures are those the profile record carries.
struct Courier {
    std::string id;
    std::string phone;
    std::string name;
    int state = 0;       // -2 cancelled, -1 dismissed, 0 not submitted, 1 under review,
                         // 2 admitted and off duty, 3 on duty
    int type = 0;        // 0 errand courier, 1 local-service provider
    int profession = 0;  // 1 full-time courier
    std::string zone = "410100";
    std::string city = "郑州市";
    double balance = 0;
    double points = 0;
    double credit = 100;
    double rate = 100;
    double lucre = 0;
    int todayOrders = 0;
    double todayLucre = 0;
    int currentOrders = 0;
    int bankCards = 0;
    std::string bankName;
    std::string bankNumber;
    std::string icon;
    std::string identity;
    std::string identityPic1, identityPic2, identityPic3;
    std::string workLife;
    std::string aptitude;
    std::vector<long long> categories;  // chosen service items
    double longitude = 0;
    double latitude = 0;
    std::string pushId;  // push registration id of the courier's device
    std::string createAt;
};

}  // namespace service
