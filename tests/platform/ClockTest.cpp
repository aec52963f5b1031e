#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

#include "platform/clock/Clock.h"
#include "support/AppTestEnv.h"

using platform::Timer;

class ClockTest : public AppTestEnv {};

TEST_F(ClockTest, DueCallbacksFireInTimeOrderThenSchedulingOrder) {
    QStringList fired;
    auto& c = platform::Clock::shared();
    c.schedule(300, [&] { fired << "c"; });
    c.schedule(100, [&] { fired << "a"; });
    c.schedule(100, [&] { fired << "b"; });
    const auto cancelled = c.schedule(200, [&] { fired << "never"; });
    c.cancel(cancelled);
    clock->advance(250);
    EXPECT_EQ(fired, QStringList({"a", "b"}));
    clock->advance(50);
    EXPECT_EQ(fired, QStringList({"a", "b", "c"}));
}

TEST_F(ClockTest, CallbackSeesItsOwnDueTimeAndMayScheduleWithinTheSameAdvance) {
    const qint64 start = clock->nowMs();
    QList<qint64> seen;
    platform::Clock::shared().schedule(100, [&] {
        seen << clock->nowMs() - start;
        platform::Clock::shared().schedule(100, [&] { seen << clock->nowMs() - start; });
    });
    clock->advance(1000);
    EXPECT_EQ(seen, (QList<qint64>{100, 200}));
    EXPECT_EQ(clock->nowMs() - start, 1000);
}

TEST_F(ClockTest, RepeatingTimerTicksUntilStoppedFromItsOwnCallback) {
    Timer timer;
    int ticks = 0;
    timer.start(1000, true, [&] {
        if (++ticks == 3) timer.stop();
    });
    clock->advance(10000);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer.isActive());
}

TEST_F(ClockTest, RestartingATimerDropsThePendingTick) {
    Timer timer;
    int ticks = 0;
    timer.start(1000, false, [&] { ++ticks; });
    clock->advance(900);
    timer.start(1000, false, [&] { ++ticks; });
    clock->advance(900);
    EXPECT_EQ(ticks, 0);
    clock->advance(100);
    EXPECT_EQ(ticks, 1);
}

TEST_F(ClockTest, DelayedActionIsDroppedWithItsContext) {
    int ran = 0;
    auto* context = new QObject;
    platform::after(500, context, [&] { ++ran; });
    platform::after(500, nullptr, [&] { ++ran; });
    delete context;
    clock->advance(500);
    EXPECT_EQ(ran, 1);
}

TEST_F(ClockTest, DestroyedTimerNeverFires) {
    int ticks = 0;
    {
        Timer timer;
        timer.start(100, true, [&] { ++ticks; });
    }
    clock->advance(1000);
    EXPECT_EQ(ticks, 0);
}

// A timer that outlives its clock (a reply of one test still in flight when the next test
// installs a fresh clock) cancels nothing of the clock in use when it stops.
TEST_F(ClockTest, ATimerOfAReplacedClockStopsNothingOfTheNewOne) {
    Timer outlived;
    outlived.start(1000, false, [] {});
    auto& fresh = platform::installVirtualClock();
    clock = &fresh;
    int fired = 0;
    fresh.schedule(1000, [&] { ++fired; });
    outlived.stop();
    fresh.advance(1000);
    EXPECT_EQ(fired, 1);
}
