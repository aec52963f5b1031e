#pragma once
// Tests of how a process ends: the test program runs one of its tests again as a child, which
// starts work and ends with it in flight. The child fails its exit when a thread of ours is
// still alive as the process ends (platform::threadsOfOursAlive): each must have been stopped
// and waited for before the application object went, whatever the timing of the work.

#include <QProcessEnvironment>
#include <QString>
#include <vector>

namespace exitcheck {

// In the child, before it starts any work: an exit handler that ends the process with status
// 3 (naming the threads) when threads of ours are still alive once everything else has run.
void failTheExitIfThreadsOfOursRemain();

struct Result {
    bool normalExit = false;  // false: killed by a signal
    int exitCode = -1;
    QString output;
};

// Runs `count` children side by side, each this test program with only `test` and the
// environment variable `variable` set to `value`; waits for all of them.
std::vector<Result> runChildren(const QString& test, const QString& variable, const QString& value,
                                int count = 2);

// Each run ended normally, with status 0, having printed `line`.
void expectNormalEnds(const std::vector<Result>& runs, const char* line);

}  // namespace exitcheck
