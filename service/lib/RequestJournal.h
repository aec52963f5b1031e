#pragma once
// The requests the service received and the replies tests scripted, shared between the
// server's worker threads and the test thread.
#include "ServiceTypes.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace service {

class RequestJournal {
  public:
    void record(RecordedRequest request);
    std::vector<RecordedRequest> all() const;
    std::vector<RecordedRequest> to(const std::string& path) const;
    void clear();

    void script(const std::string& path, ScriptedReply reply);
    void clearScript(const std::string& path);
    void clearScripts();
    // The scripted reply for a path, used up when it was scripted once.
    std::optional<ScriptedReply> take(const std::string& path);

  private:
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::map<std::string, ScriptedReply> scripts_;
};

}  // namespace service
