/*
 * Records the requests received in a deque bounded by bytes, keeps replies that tests script per
 * path, and counts map tiles, all behind one mutex. record cuts the body and each form value to
 * bodyCut_, prices the request with weight, appends it, and drops the oldest requests until the
 * running total is back under byteCap_. all and to return copies, so callers read them without the
 * lock. take hands out the scripted reply for a path and removes it when it was scripted once.
 * RecordedRequest's header and query read values back out of a recorded request.
 */
#include "RequestJournal.h"

#include <algorithm>
#include <cctype>

namespace service {

namespace {

// ASCII case folding via tolower on unsigned char; different lengths are unequal at once.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// '+' becomes a space and each valid %XX becomes one byte; a '%' with a short or non-hex tail is
// kept literally, so "a%4" stays "a%4".
std::string percentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i] == '+' ? ' ' : text[i]);
    }
    return out;
}

}  // namespace

// Returns the first header whose name matches without regard to case; a missing header gives "",
// the same as an empty value.
std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return {};
}

// For the target "/x?a=1&b=x%20y", query("b") is "x y"; a key with no '=' gives "", and the first
// matching key wins.
std::string RecordedRequest::query(const std::string& name) const {
    auto mark = target.find('?');
    if (mark == std::string::npos) return {};
    std::string rest = target.substr(mark + 1);
    std::size_t start = 0;
    // start goes past rest.size() after the last pair, which ends the loop; an empty query still
    // tests one empty pair.
    while (start <= rest.size()) {
        std::size_t end = rest.find('&', start);
        if (end == std::string::npos) end = rest.size();
        std::string pair = rest.substr(start, end - start);
        auto eq = pair.find('=');
        std::string key = percentDecode(pair.substr(0, eq));
        if (key == name)
            return eq == std::string::npos ? std::string() : percentDecode(pair.substr(eq + 1));
        start = end + 1;
    }
    return {};
}

RequestJournal::RequestJournal(std::size_t bodyCut, std::size_t byteCap)
    : bodyCut_(bodyCut), byteCap_(byteCap) {}

// An estimate, not exact memory use: the struct size plus the string lengths, a flat 64 per header
// or form pair, and only the names and type of each file.
std::size_t RequestJournal::weight(const RecordedRequest& r) {
    std::size_t bytes =
        sizeof(RecordedRequest) + r.method.size() + r.path.size() + r.target.size() + r.body.size();
    for (const auto& [name, value] : r.headers) bytes += name.size() + value.size() + 64;
    for (const auto& [name, value] : r.form) bytes += name.size() + value.size() + 64;
    for (const auto& file : r.files)
        bytes += sizeof file + file.name.size() + file.filename.size() + file.contentType.size();
    return bytes;
}

void RequestJournal::record(RecordedRequest request) {
    // The length received is saved before the cut, so bodySize still shows it after the body is
    // shortened.
    request.bodySize = std::max(request.bodySize, request.body.size());
    if (request.body.size() > bodyCut_) {
        request.body.resize(bodyCut_);
        request.body.shrink_to_fit();
    }
    for (auto& [name, value] : request.form) {
        if (value.size() > bodyCut_) {
            value.resize(bodyCut_);
            value.shrink_to_fit();
        }
    }
    // Weight is computed before the lock, on the cut request; eviction recomputes it for the same
    // unchanged request, so bytes_ subtracts what it added.
    std::size_t cost = weight(request);
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
    bytes_ += cost;
    // A request heavier than byteCap_ is evicted right after being added, and everything older
    // goes with it.
    while (bytes_ > byteCap_ && !requests_.empty()) {
        bytes_ -= weight(requests_.front());
        requests_.pop_front();
    }
}

std::vector<RecordedRequest> RequestJournal::all() const {
    std::lock_guard lock(mutex_);
    return {requests_.begin(), requests_.end()};
}

std::vector<RecordedRequest> RequestJournal::to(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> out;
    std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(out),
                 [&](const RecordedRequest& r) { return r.path == path; });
    return out;
}

// Scripts stay; only the requests, the byte total and the tile count are reset.
void RequestJournal::clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
    bytes_ = 0;
    tiles_ = 0;
}

void RequestJournal::countTile() {
    std::lock_guard lock(mutex_);
    ++tiles_;
}

std::size_t RequestJournal::tilesServed() const {
    std::lock_guard lock(mutex_);
    return tiles_;
}

void RequestJournal::script(const std::string& path, ScriptedReply reply) {
    std::lock_guard lock(mutex_);
    scripts_[path] = std::move(reply);
}

void RequestJournal::clearScript(const std::string& path) {
    std::lock_guard lock(mutex_);
    scripts_.erase(path);
}

void RequestJournal::clearScripts() {
    std::lock_guard lock(mutex_);
    scripts_.clear();
}

std::optional<ScriptedReply> RequestJournal::take(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = scripts_.find(path);
    if (it == scripts_.end()) return std::nullopt;
    // The reply is copied out before a one-time script is erased, so the next take for that path
    // gives nullopt.
    ScriptedReply reply = it->second;
    if (reply.once) scripts_.erase(it);
    return reply;
}

}  // namespace service
