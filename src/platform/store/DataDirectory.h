#pragma once
// The app's private data directory, chosen once at start (tests use a temporary one).
// Everything the app stores lives below it, readable by the owner only.

#include <QByteArray>
#include <QString>

namespace platform {

class DataDirectory {
  public:
    static void set(const QString& path);
    static QString path();                         // created on first use, mode 0700
    static QString filePath(const QString& name);  // path() + "/" + name
    static QString documents();                    // "Documents" below path()

    // Writes `bytes` atomically with owner-only permissions, creating folders as needed.
    // Any thread. A write that fails (a full disk) returns false, keeps the old file and is
    // logged; the second form reports why in `error` instead of logging.
    static bool writeFile(const QString& path, const QByteArray& bytes);
    static bool writeFile(const QString& path, const QByteArray& bytes, QString* error);
    // Makes a folder (and its parents) owner-only.
    static bool makeDir(const QString& path);
};

}  // namespace platform
