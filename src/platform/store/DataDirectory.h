#pragma once
// The app's private data directory, chosen once at start (tests use a temporary one).
// Everything the app stores lives below it, readable by the owner only: the folders it
// makes are owner-only (0700), its files too (0600). A folder that was there before is left
// as it is (the log says when others may read or write it).

#include <QByteArray>
#include <QString>

namespace platform {

class DataDirectory {
  public:
    static void set(const QString& path);
    static QString path();                         // made on first use when missing
    static QString filePath(const QString& name);  // path() + "/" + name
    static QString documents();                    // "Documents" below path()

    // Writes `bytes` atomically with owner-only permissions, creating folders as needed.
    // Any thread. A write that fails (a full disk) returns false, keeps the old file and is
    // logged; the second form reports why in `error` instead of logging.
    static bool writeFile(const QString& path, const QByteArray& bytes);
    static bool writeFile(const QString& path, const QByteArray& bytes, QString* error);
    // Makes a folder and its missing parents, each owner-only; folders that exist are left
    // as they are. True when the folder is there.
    static bool makeDir(const QString& path);
};

}  // namespace platform
