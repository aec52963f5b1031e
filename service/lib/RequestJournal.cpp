#include "RequestJournal.h"

#include <algorithm>
#include <cctype>

namespace service {

namespace {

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

std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return {};
}

std::string RecordedRequest::query(const std::string& name) const {
    auto mark = target.find('?');
    if (mark == std::string::npos) return {};
    std::string rest = target.substr(mark + 1);
    std::size_t start = 0;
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

void RequestJournal::record(RecordedRequest request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
}

std::vector<RecordedRequest> RequestJournal::all() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> RequestJournal::to(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> out;
    std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(out),
                 [&](const RecordedRequest& r) { return r.path == path; });
    return out;
}

void RequestJournal::clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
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
    ScriptedReply reply = it->second;
    if (reply.once) scripts_.erase(it);
    return reply;
}

}  // namespace service
