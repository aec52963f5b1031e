// The user defaults' writer thread ends with the application, after writing what it was
// given and before any other ending (the network's may wait); a change made after the end is
// still written, on the caller's thread.
#include <gtest/gtest.h>
#include <pthread.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/app/Application.h"
#include "platform/app/ThreadCensus.h"
#include "platform/log/Log.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/UserDefaults.h"
#include "support/AppTestEnv.h"
#include "support/DefaultsFile.h"
#include "support/ExitCheck.h"

using platform::UserDefaults;

namespace {
constexpr const char* kChild = "COURIER_DEFAULTS_AT_THE_END";
constexpr const char* kStalledChild = "COURIER_DEFAULTS_WRITER_LEFT";

bool writerAlive() {
    const auto alive = platform::threadsOfOursAlive();
    return std::find(alive.begin(), alive.end(), "user defaults") != alive.end();
}

// A disk that stops answering, as the writer meets it: the log line of a failed write holds
// the writer thread (and only that thread) until the test lets it go.
struct StalledLog {
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;  // the writer is held
    bool released = false;

    static bool onTheWriter() {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        return std::strcmp(name, "user defaults") == 0;
    }
    void install(const std::shared_ptr<StalledLog>& self) {
        platform::Log::setSink([self](const QString& line) {
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
            if (!onTheWriter()) return;
            std::unique_lock lock(self->mutex);
            self->holding = true;
            self->changed.notify_all();
            self->changed.wait(lock, [&] { return self->released; });
        });
    }
    bool waitUntilHolding() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::minutes(4), [this] { return holding; });
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
    }
};
}  // namespace

class DefaultsAtTheEnd : public AppTestEnv {};

TEST_F(DefaultsAtTheEnd, ChangesBeforeAndAfterTheEndAreOnDisk) {
    if (qEnvironmentVariableIsSet(kChild)) {
        exitcheck::failTheExitIfThreadsOfOursRemain();
        UserDefaults& defaults = UserDefaults::standard();
        // An ending that may wait long (the network's) comes after the defaults are on disk.
        QVariantMap onDiskAtTheWait;
        platform::Application::shared().atEnd(
            nullptr, [&] { onDiskAtTheWait = defaultsOnDisk(defaults.filePath()); });
        defaults.setObject("before", QStringLiteral("written by the thread"));
        ASSERT_TRUE(waitFor(writerAlive));
        platform::Application::shared().end();
        EXPECT_EQ(onDiskAtTheWait.value("before").toString(), "written by the thread");
        EXPECT_TRUE(waitFor([] { return !writerAlive(); }));
        defaults.setObject("after", QStringLiteral("written here"));
        EXPECT_TRUE(defaults.synchronize());
        defaults.reload();  // read back from the file
        EXPECT_EQ(defaults.stringForKey("before"), "written by the thread");
        EXPECT_EQ(defaults.stringForKey("after"), "written here");
        std::printf("defaults kept after the end\n");
        std::fflush(stdout);
        return;
    }
    exitcheck::expectNormalEnds(
        exitcheck::runChildren("DefaultsAtTheEnd.ChangesBeforeAndAfterTheEndAreOnDisk", kChild, "1",
                               1),
        "defaults kept after the end");
}

// The end gives up on a writer whose write does not finish (10 s): it says so, and what is
// changed after that goes to the same writer while it is still busy, never to a second write
// beside it, so the count of what is written never goes back (a later synchronize() would
// wait its full bound and fail) and the newest change is what ends on disk.
TEST_F(DefaultsAtTheEnd, AWriterLeftPastItsBoundStaysInOrder) {
    if (qEnvironmentVariableIsSet(kStalledChild)) {
        exitcheck::failTheExitIfThreadsOfOursRemain();
        UserDefaults& defaults = UserDefaults::standard();
        auto stall = std::make_shared<StalledLog>();
        stall->install(stall);
        // A data folder that cannot be made (a file stands where it should be): the write
        // fails, and its log line holds the writer.
        const QString blocked = dataDir() + "/blocked";
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        const QString good = dataDir();
        platform::DataDirectory::set(blocked + "/data");
        defaults.setObject("first", QStringLiteral("held by the disk"));
        ASSERT_TRUE(stall->waitUntilHolding());
        platform::DataDirectory::set(good);

        platform::Application::shared().end();  // waits its bound, then leaves the writer
        const QStringList lines = platform::Log::captured();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
            return line.startsWith("defaults: the writer did not end within");
        })) << lines.join('\n').toStdString();
        defaults.setObject("second", QStringLiteral("the newest"));
        stall->release();
        ASSERT_TRUE(waitFor([] { return !writerAlive(); }));

        EXPECT_TRUE(defaults.synchronize()) << "everything submitted is written";
        const QVariantMap onDisk = defaultsOnDisk(defaults.filePath());
        EXPECT_EQ(onDisk.value("second").toString(), "the newest");
        EXPECT_EQ(onDisk.value("first").toString(), "held by the disk");
        // With the writer gone, a change is written here.
        defaults.setObject("third", QStringLiteral("written here"));
        EXPECT_TRUE(defaults.synchronize());
        EXPECT_EQ(defaultsOnDisk(defaults.filePath()).value("third").toString(), "written here");
        std::printf("defaults in order after the writer was left\n");
        std::fflush(stdout);
        return;
    }
    exitcheck::expectNormalEnds(
        exitcheck::runChildren("DefaultsAtTheEnd.AWriterLeftPastItsBoundStaysInOrder",
                               kStalledChild, "1", 1),
        "defaults in order after the writer was left");
}
