// The user defaults' writer thread ends with the application, after writing what it was
// given and before any other ending (the network's may wait); a change made after the end is
// still written, on the caller's thread.
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <cstdio>

#include "platform/app/Application.h"
#include "platform/app/ThreadCensus.h"
#include "platform/store/UserDefaults.h"
#include "support/AppTestEnv.h"
#include "support/DefaultsFile.h"
#include "support/ExitCheck.h"

using platform::UserDefaults;

namespace {
constexpr const char* kChild = "COURIER_DEFAULTS_AT_THE_END";

bool writerAlive() {
    const auto alive = platform::threadsOfOursAlive();
    return std::find(alive.begin(), alive.end(), "user defaults") != alive.end();
}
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
