#pragma once
// Whether a file that a setting names can be read, and if not, why: in the words of the
// messages that name it, and where the system gives a reason, in the system's.

#include <QString>

namespace platform {

class ReadableFile {
  public:
    // Why `path` cannot be opened to read as a file: "it does not exist", "it is not a file"
    // (a folder, a device), or what the system says ("Permission denied" for a file in a
    // folder that may not be entered, "Not a directory" for a path below a file); empty when
    // it can.
    static QString problem(const QString& path);
    // What the system says when it cannot look at `path`; empty when it can, and when
    // nothing is there.
    static QString unreachable(const QString& path);
};

}  // namespace platform
