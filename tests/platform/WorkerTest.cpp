#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QList>
#include <QThread>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/app/Worker.h"
#include "support/AppTestEnv.h"

using platform::Worker;

class WorkerTest : public AppTestEnv {};

TEST_F(WorkerTest, WorkRunsInOrderOffTheMainThreadAndHandsBackOnALaterTurn) {
    const int before = Worker::threadsAlive();
    Worker worker(QStringLiteral("test worker"));
    QThread* const main = QThread::currentThread();
    std::mutex mutex;
    QList<int> ran;
    bool offTheMainThread = true;
    QList<int> handedBack;
    bool backOnTheMainThread = true;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(worker.start([&, i]() -> Worker::Result {
            {
                std::lock_guard lock(mutex);
                ran << i;
                offTheMainThread = offTheMainThread && QThread::currentThread() != main;
            }
            return [&, i] {
                handedBack << i;
                backOnTheMainThread = backOnTheMainThread && QThread::currentThread() == main;
            };
        }));
    EXPECT_EQ(Worker::threadsAlive(), before + 1);
    EXPECT_TRUE(handedBack.isEmpty()) << "never inside the call";
    ASSERT_TRUE(waitFor([&] { return handedBack.size() == 5; }));
    EXPECT_EQ(ran, QList<int>({0, 1, 2, 3, 4}));
    EXPECT_EQ(handedBack, QList<int>({0, 1, 2, 3, 4}));
    EXPECT_TRUE(offTheMainThread);
    EXPECT_TRUE(backOnTheMainThread);
    worker.stop();
    EXPECT_EQ(Worker::threadsAlive(), before);
}

// What a worker holds when it stops: the running work is waited for, the work not begun is
// dropped (its routine runs on a later turn, in order), and later work is refused the same way.
TEST_F(WorkerTest, StoppingWaitsForTheRunningWorkAndDropsTheRest) {
    const int before = Worker::threadsAlive();
    auto worker = std::make_unique<Worker>(QStringLiteral("test worker"));
    std::atomic<bool> started{false}, stopping{false}, finished{false};
    std::atomic<int> ranAfterIt{0};
    QList<QString> routines;
    worker->start([&]() -> Worker::Result {
        started = true;
        while (!stopping) std::this_thread::yield();
        // Still at work well after the stop was asked for.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
        return [&] { routines << "result 0"; };
    });
    for (int i = 1; i <= 3; ++i)
        worker->start(
            [&]() -> Worker::Result {
                ++ranAfterIt;
                return {};
            },
            [&, i] { routines << QStringLiteral("dropped %1").arg(i); });
    ASSERT_TRUE(waitFor([&] { return started.load(); }));
    stopping = true;
    worker->stop();
    EXPECT_TRUE(finished) << "the running work is waited for";
    EXPECT_TRUE(worker->isStopped());
    EXPECT_EQ(Worker::threadsAlive(), before);
    EXPECT_TRUE(routines.isEmpty()) << "nothing runs inside stop()";

    EXPECT_FALSE(worker->start(
        [&]() -> Worker::Result {
            ++ranAfterIt;
            return {};
        },
        [&] { routines << "refused"; }));
    EXPECT_TRUE(routines.isEmpty()) << "never inside the call";
    ASSERT_TRUE(waitFor([&] { return routines.size() == 5; }));
    EXPECT_EQ(routines,
              QList<QString>({"result 0", "dropped 1", "dropped 2", "dropped 3", "refused"}));
    EXPECT_EQ(ranAfterIt, 0);

    // A worker that goes stops first; nothing of it runs after.
    auto other = std::make_unique<Worker>(QStringLiteral("test worker"));
    bool ranLater = false;
    other->start([&]() -> Worker::Result { return [&] { ranLater = true; }; });
    other.reset();
    EXPECT_EQ(Worker::threadsAlive(), before);
    processEvents();
    EXPECT_FALSE(ranLater);
}

// The stop tells the running work first: work that asks stopRequested() as it goes ends at
// once, so the stop does not wait for the rest of it. Only the stopped worker's work hears it;
// outside any work it is false.
TEST_F(WorkerTest, TheRunningWorkIsToldToStopBeforeTheStopWaits) {
    const int before = Worker::threadsAlive();
    Worker stopped(QStringLiteral("test worker")), going(QStringLiteral("test worker"));
    std::atomic<bool> started{false}, release{false}, toldBeforeTheStop{true}, otherTold{false};
    stopped.start([&]() -> Worker::Result {
        toldBeforeTheStop = Worker::stopRequested();
        started = true;
        // Without the word it would go on until the test lets it go.
        while (!Worker::stopRequested() && !release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return {};
    });
    ASSERT_TRUE(waitFor([&] { return started.load(); }));
    EXPECT_TRUE(stopped.stop()) << "the work went on past the stop's wait";
    EXPECT_FALSE(toldBeforeTheStop);
    EXPECT_FALSE(Worker::stopRequested()) << "the main thread runs no work";
    std::atomic<bool> ranOther{false};
    going.start([&]() -> Worker::Result {
        otherTold = Worker::stopRequested();
        ranOther = true;
        return {};
    });
    ASSERT_TRUE(waitFor([&] { return ranOther.load(); }));
    EXPECT_FALSE(otherTold) << "another worker's work is not told";
    going.stop();
    release = true;
    EXPECT_EQ(Worker::threadsAlive(), before);
}

// Work that runs past the stop's bound (it never ends while asked to stop): the stop gives up
// after kRunningWorkWaitMs and says so, the thread is left to end on its own and counts as
// alive until it has, and what it hands back goes nowhere, also once the worker is gone.
TEST_F(WorkerTest, WorkThatOverrunsTheStopsBoundIsLeftToEndOnItsOwn) {
    const int before = Worker::threadsAlive();
    auto worker = std::make_unique<Worker>(QStringLiteral("test worker"));
    std::atomic<bool> started{false}, release{false}, handedBack{false};
    worker->start([&]() -> Worker::Result {
        started = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return [&] { handedBack = true; };
    });
    ASSERT_TRUE(waitFor([&] { return started.load(); }));
    EXPECT_FALSE(worker->stop());
    EXPECT_TRUE(worker->isStopped());
    EXPECT_EQ(Worker::threadsAlive(), before + 1);
    worker.reset();
    release = true;
    ASSERT_TRUE(waitFor([&] { return Worker::threadsAlive() == before; }));
    processEvents();
    EXPECT_FALSE(handedBack);
}
