#pragma once
// The requests the service received and the replies tests scripted, shared between the
// server's worker threads and the test thread.
//
// The journal is bounded, so that no client can grow the service without end: a body (and
// each multipart text field) is kept up to kBodyCut bytes (RecordedRequest::bodySize keeps
// the length received), and when the requests kept exceed kByteCap bytes in all the oldest
// are let go. A whole tour, sign-in to sign-out, stays far below the cap.
#include "ServiceTypes.h"

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace service {

class RequestJournal {
  public:
    static constexpr std::size_t kBodyCut = 64 * 1024;
    static constexpr std::size_t kByteCap = 16 * 1024 * 1024;

    explicit RequestJournal(std::size_t bodyCut = kBodyCut, std::size_t byteCap = kByteCap);

    void record(RecordedRequest request);
    std::vector<RecordedRequest> all() const;
    std::vector<RecordedRequest> to(const std::string& path) const;
    void clear();
    // Map tiles are counted, not kept: a map asks for dozens at a time.
    void countTile();
    std::size_t tilesServed() const;

    void script(const std::string& path, ScriptedReply reply);
    void clearScript(const std::string& path);
    void clearScripts();
    // The scripted reply for a path, used up when it was scripted once.
    std::optional<ScriptedReply> take(const std::string& path);

  private:
    mutable std::mutex mutex_;
    // What one kept request costs against the cap.
    static std::size_t weight(const RecordedRequest& request);

    const std::size_t bodyCut_, byteCap_;
    std::deque<RecordedRequest> requests_;
    std::size_t bytes_ = 0;
    std::size_t tiles_ = 0;
    std::map<std::string, ScriptedReply> scripts_;
};

}  // namespace service
