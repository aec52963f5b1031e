#pragma once
// The CA file that checks an mqtts:// broker's certificate ("pushCaFile"): checked where the
// settings are, before the app starts, and again where the push client sets up TLS.

#include <QString>

namespace platform {

class CaFile {
  public:
    // Why the CA file at `path` cannot serve to check the broker; empty when it can (a
    // readable file with at least one certificate in it).
    static QString problem(const QString& path);
};

}  // namespace platform
