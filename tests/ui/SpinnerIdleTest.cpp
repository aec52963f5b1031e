// A progress overlay that is not in sight runs no timer: an idle app that keeps such a
// spinner wakes no more often than one without it. Counted as the sound player's test counts
// wake-ups: the process's voluntary context switches while its event loop runs with nothing
// of the test's own to do, on the real clock (the spinner schedules nothing on a virtual one).

#include "UiFixture.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "support/WakeUps.h"

using namespace platform::ui;

namespace {

class SpinnerIdleTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        platform::Clock::setShared(std::make_unique<platform::RealClock>());
        clock = nullptr;
    }
    void TearDown() override {
        UiTest::TearDown();  // the window and its overlays go while the real clock is in use
        platform::installVirtualClock();
    }
};

// Kept spinners out of sight (one on a screen beneath another, one on a view never shown)
// leave the app as idle as it was; the one beneath turns again, waking the app some twelve
// times a second, once its screen is back on top.
TEST_F(SpinnerIdleTest, ASpinnerNotInSightWakesNothing) {
    constexpr int kWindowMs = 3000;
    // A turning spinner wakes the process about twelve times a second; the margin is five.
    constexpr double kMarginPerSecond = 5;
    auto* a = new ViewController;
    auto* nav = new NavigationController(a);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    uitest::flushEvents();
    const double idle = wakeUpsPerSecond(kWindowMs);

    QPointer<ProgressHUD> beneath = ProgressHUD::show(a->view());
    nav->pushViewController(new ViewController, false);
    QWidget neverShown;
    QPointer<ProgressHUD> unseen = ProgressHUD::show(&neverShown);
    uitest::flushEvents();
    ASSERT_TRUE(beneath && unseen);
    ASSERT_TRUE(ProgressHUD::isShown(a->view()) && ProgressHUD::isShown(&neverShown)) << "kept";
    ASSERT_FALSE(beneath->isVisible() || unseen->isVisible());
    const double kept = wakeUpsPerSecond(kWindowMs);

    nav->popViewControllerAnimated(false);
    uitest::flushEvents();
    ASSERT_TRUE(beneath && beneath->isVisible());
    const double inSight = wakeUpsPerSecond(kWindowMs);

    std::printf(
        "%.1f wake-ups a second without a spinner, %.1f with two out of sight, %.1f with "
        "one in sight\n",
        idle, kept, inSight);
    EXPECT_LE(kept, idle + kMarginPerSecond) << "a spinner out of sight wakes the app";
    EXPECT_GE(inSight, idle + kMarginPerSecond) << "the spinner back in sight does not turn";
}

}  // namespace
