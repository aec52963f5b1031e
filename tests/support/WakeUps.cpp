/*
 * Measures how often the process voluntarily gives up the CPU while only a Qt event loop runs for
 * `ms`. getrusage's voluntary context-switch counts are taken before and after, and the result is
 * a rate per second of real time.
 */
#include "support/WakeUps.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <sys/resource.h>

double wakeUpsPerSecond(int ms) {
    const auto wakeUps = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_nvcsw;
    };
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    QElapsedTimer elapsed;
    elapsed.start();
    const long before = wakeUps();
    loop.exec();
    // The divisor is clamped to 1 ms, so a zero elapsed time cannot divide by zero. For example,
    // 50 switches over 500 ms give 100.
    return double(wakeUps() - before) * 1000.0 / double(std::max<qint64>(elapsed.elapsed(), 1));
}
