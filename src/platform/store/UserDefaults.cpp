#include "platform/store/UserDefaults.h"

#include <pthread.h>

#include <QDataStream>
#include <QFile>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "platform/app/Application.h"
#include "platform/app/EndingThread.h"
#include "platform/log/Log.h"
#include "platform/store/DataDirectory.h"

namespace platform {

namespace {

constexpr quint32 kMagic = 0x43554431;  // "CUD1"

// How long the end waits for a write of the defaults: far longer than a write of a small
// file takes, even on a busy disk.
constexpr int kEndWriteWaitMs = 10 * 1000;

// Set once the process is exiting: the last write then logs nothing, since the log may
// already be gone.
std::atomic<bool> g_exiting{false};

}  // namespace

// The writer thread: takes the latest snapshot of the values, serialises and writes it.
// Snapshots that come while a write runs replace each other (only the newest is written
// next); every snapshot has a number, and flush() waits for the number last submitted.
class UserDefaults::Writer {
  public:
    Writer() : thread_([this] { run(); }) {}
    ~Writer() { stop(); }

    // Ends the thread once everything submitted is written. Waits at most kEndWriteWaitMs: a
    // thread whose write has not finished by then (a disk that stops answering) is left to
    // end on its own, and writes what comes until it has ended; only then are later snapshots
    // written on the caller's thread. So one write runs at a time, in the order of the
    // changes, and the newest snapshot is the last on disk.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            if (quitting_) return;
            quitting_ = true;
        }
        wake_.notify_all();
        if (!thread_.joinWithin(kEndWriteWaitMs))
            Log::line(QStringLiteral("defaults: the writer did not end within %1 ms; it ends on "
                                     "its own, after writing what it is given until then")
                          .arg(kEndWriteWaitMs));
    }

    void submit(const QString& path, const QVariantMap& values) {
        std::unique_lock lock(mutex_);
        const quint64 number = ++submitted_;
        if (!running_) {
            // The thread has ended: nothing else writes now (this is the defaults' thread).
            lock.unlock();
            const bool ok = write(Job{path, values});
            lock.lock();
            written_ = std::max(written_, number);
            lastOk_ = ok;
            done_.notify_all();
            return;
        }
        pending_ = Job{path, values};
        hasPending_ = true;
        lock.unlock();
        wake_.notify_all();
    }

    // Waits until everything submitted so far is written; the result of that write. Once
    // the writer is stopping, at most kEndWriteWaitMs (false when that passes).
    bool flush() {
        std::unique_lock lock(mutex_);
        const quint64 target = submitted_;
        auto written = [&] { return written_ >= target; };
        if (!quitting_) {
            done_.wait(lock, written);
        } else if (!done_.wait_for(lock, std::chrono::milliseconds(kEndWriteWaitMs), written)) {
            return false;
        }
        return lastOk_;
    }

  private:
    struct Job {
        QString path;
        QVariantMap values;
    };

    void run() {
        pthread_setname_np(pthread_self(), "user defaults");
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return hasPending_ || quitting_; });
            if (!hasPending_) {
                // Quitting with nothing left to write: from now on the caller writes.
                running_ = false;
                return;
            }
            Job job = std::move(pending_);
            pending_ = Job{};
            hasPending_ = false;
            const quint64 number = submitted_;
            lock.unlock();
            const bool ok = write(job);
            job = Job{};  // the snapshot's values are released off the caller's thread
            lock.lock();
            written_ = std::max(written_, number);
            lastOk_ = ok;
            done_.notify_all();
        }
    }

    static bool write(const Job& job) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_4);
            out << kMagic << job.values;
        }
        QString error;
        const bool ok = DataDirectory::writeFile(job.path, bytes, &error);
        if (!ok && !g_exiting) Log::line(QStringLiteral("defaults: write failed: ") + error);
        return ok;
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    Job pending_;
    bool hasPending_ = false;
    bool quitting_ = false;
    bool running_ = true;  // the thread takes what is submitted, until it ends
    quint64 submitted_ = 0;
    quint64 written_ = 0;
    bool lastOk_ = true;
    EndingThread thread_;
};

// Process-wide objects are made on first use and never destroyed, so nothing of theirs runs
// after the QApplication and the other statics are gone. The last change is written when
// the process exits normally (and earlier, when the application goes to the background or
// terminates).
UserDefaults& UserDefaults::standard() {
    static UserDefaults* defaults = [] {
        auto* made = new UserDefaults;
        // The writer's thread ends with the application, after writing what it was given:
        // first of all, before anything that may wait on the network.
        Application::shared().atEndFirst(nullptr, [made] { made->writer_->stop(); });
        std::atexit([] {
            g_exiting = true;
            UserDefaults::standard().synchronize();
        });
        return made;
    }();
    return *defaults;
}

UserDefaults::UserDefaults() : writer_(std::make_unique<Writer>()) { reload(); }

UserDefaults::~UserDefaults() = default;

QString UserDefaults::filePath() const { return DataDirectory::filePath("defaults.dat"); }

void UserDefaults::reload() {
    writer_->flush();
    values_.clear();
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) return;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    in >> magic;
    if (magic != kMagic) {
        Log::line("defaults: unreadable file ignored");
        return;
    }
    QVariantMap map;
    in >> map;
    if (in.status() != QDataStream::Ok) {
        Log::line("defaults: damaged file ignored");
        return;
    }
    values_ = map;
}

void UserDefaults::resetForTests() { reload(); }

QVariant UserDefaults::objectForKey(const QString& key) const { return values_.value(key); }

QString UserDefaults::stringForKey(const QString& key) const {
    const QVariant v = values_.value(key);
    if (v.typeId() == QMetaType::QString) return v.toString();
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
        v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Bool)
        return v.toString();
    return QString();
}

QByteArray UserDefaults::dataForKey(const QString& key) const {
    const QVariant v = values_.value(key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

QVariantList UserDefaults::arrayForKey(const QString& key) const {
    const QVariant v = values_.value(key);
    return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

void UserDefaults::setObject(const QString& key, const QVariant& value) {
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    values_.insert(key, value);
    changed();
}

void UserDefaults::removeObjectForKey(const QString& key) {
    if (values_.remove(key) > 0) changed();
}

// The snapshot is a shared copy of the map: taking it costs nothing on this thread.
void UserDefaults::changed() { writer_->submit(filePath(), values_); }

bool UserDefaults::synchronize() { return writer_->flush(); }

bool UserDefaults::synchronizeOrDropFile() {
    if (synchronize()) return true;
    QFile old(filePath());
    const bool dropped = old.remove() || old.open(QIODevice::WriteOnly | QIODevice::Truncate);
    old.close();
    Log::line(dropped ? QStringLiteral("defaults: not written; the old file is dropped")
                      : QStringLiteral("defaults: not written; the old file stays"));
    changed();
    return synchronize();
}

}  // namespace platform
