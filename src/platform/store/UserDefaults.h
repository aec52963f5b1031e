#pragma once
// Persistent key-value settings of the courier (the platform's user defaults).
// Values are QVariants: text, numbers, booleans, byte arrays and lists of them.
//
// A change takes effect in memory at once; "defaults.dat" in the data directory follows on
// a writer thread of its own, so the main thread never serialises or writes the file:
// - writes happen in the order of the changes, each one atomic and owner-only (a crash
//   never leaves a half-written file);
// - changes that come while a write runs are coalesced into the next write;
// - synchronize() waits until every change made so far is on disk and reports whether
//   that write succeeded; the application calls it when it goes to the background and
//   when it terminates, and the last pending change is written before the process exits;
// - the writer thread ends with the application (Application::end) once what it was given is
//   written; a change after that is written on the caller's thread. The end waits for the
//   thread at most 10 s (logged when it gives up): a thread still busy then (a stalled disk)
//   goes on taking changes until it ends, so that writes never overlap and the newest change
//   is the last on disk.

#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace platform {

class UserDefaults {
  public:
    static UserDefaults& standard();

    QVariant objectForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;  // null when absent or not text
    QByteArray dataForKey(const QString& key) const;
    QVariantList arrayForKey(const QString& key) const;
    bool contains(const QString& key) const { return values_.contains(key); }

    void setObject(const QString& key, const QVariant& value);  // an invalid value removes
    void removeObjectForKey(const QString& key);
    // Waits until every change made so far is written; false when that write failed.
    bool synchronize();
    // As synchronize(), for a change that must not be undone by the next start (a sign-out):
    // when the write fails (a full disk) the old file is dropped, removed or else emptied
    // (neither needs free space), so that the next start reads no saved values rather than
    // those from before the change, and the write is tried once more in the space that
    // frees. False when the changes are still not on disk (the old file is gone then, unless
    // it could be neither removed nor emptied).
    bool synchronizeOrDropFile();

    // Reads the file of the current data directory again (tests, after a restart); pending
    // changes are written first.
    void reload();
    void resetForTests();
    QString filePath() const;

  private:
    UserDefaults();
    ~UserDefaults();
    void changed();

    class Writer;
    QVariantMap values_;
    std::unique_ptr<Writer> writer_;
};

}  // namespace platform
