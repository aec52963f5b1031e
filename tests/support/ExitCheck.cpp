/*
 * Runs one test of this program again as child processes with an environment variable set, and
 * collects how each ended and what it printed. In a child, it installs an exit handler that ends
 * the process with status 3 when threads of ours or Worker threads are still alive. runChildren
 * starts every child before waiting on any, so they run side by side. expectNormalEnds then checks
 * each collected Result.
 */
#include "support/ExitCheck.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/app/ThreadCensus.h"
#include "platform/app/Worker.h"

namespace exitcheck {

namespace {
void checkAtExit() {
    const std::vector<std::string> alive = platform::threadsOfOursLeft(60 * 1000);
    const int workers = platform::Worker::threadsAlive();
    if (alive.empty() && workers == 0) return;
    std::fprintf(stderr, "exit check: %d worker thread(s) not waited for; alive:", workers);
    for (const std::string& name : alive) std::fprintf(stderr, " \"%s\"", name.c_str());
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
    // _exit, not exit: calling exit from inside an atexit handler is undefined, and _exit skips
    // the remaining handlers and destructors so the parent sees status 3.
    _exit(3);
}
}  // namespace

void failTheExitIfThreadsOfOursRemain() { std::atexit(checkAtExit); }

std::vector<Result> runChildren(const QString& test, const QString& variable, const QString& value,
                                int count) {
    // Each child is started first and only waited on in the second loop, so all `count` children
    // run at once; the unique_ptrs keep each QProcess alive across both loops.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < count; ++i) {
        auto run = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(variable, value);
        run->setProcessEnvironment(env);
        // Merged channels put the child's stderr, where the exit check prints, into the same
        // output read below.
        run->setProcessChannelMode(QProcess::MergedChannels);
        // The child is this same executable; the gtest filter narrows it to the one test.
        run->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + test});
        runs.push_back(std::move(run));
    }
    std::vector<Result> results;
    for (auto& run : runs) {
        Result result;
        // As long as a test may wait for anything (just under ctest's own time-out).
        if (run->waitForFinished(240 * 1000)) {
            result.normalExit = run->exitStatus() == QProcess::NormalExit;
            result.exitCode = run->exitCode();
        } else {
            // A child not finished in time is killed and reaped; its Result keeps normalExit false
            // and exitCode -1, so expectNormalEnds fails it.
            run->kill();
            run->waitForFinished();
        }
        result.output = QString::fromUtf8(run->readAll());
        results.push_back(result);
    }
    return results;
}

void expectNormalEnds(const std::vector<Result>& runs, const char* line) {
    for (const Result& run : runs) {
        EXPECT_TRUE(run.normalExit) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        // Status 0 alone is not enough: the printed line shows the child got to the point that
        // prints it.
        EXPECT_TRUE(run.output.contains(QString::fromLatin1(line))) << run.output.toStdString();
    }
}

}  // namespace exitcheck
