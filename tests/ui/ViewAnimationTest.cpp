// View animations on the clock: frames and alphas travel to what the changes set, the
// completion runs once at the end, a scroll under a running animation is kept, and a newer
// animation of a view takes it over.

#include <QWidget>

#include "UiFixture.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"

using platform::ui::alpha;
using platform::ui::setAlpha;
using platform::ui::ViewAnimation;

namespace {

class ViewAnimationTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        a = new QWidget(window.get());
        b = new QWidget(window.get());
        a->setGeometry(0, 100, 50, 50);
        b->setGeometry(0, 0, 10, 10);
    }
    QWidget* a = nullptr;
    QWidget* b = nullptr;
};

TEST_F(ViewAnimationTest, FramesAndAlphasTravelAndTheCompletionRunsOnceAtTheEnd) {
    int completions = 0;
    QString image;
    ViewAnimation::animate(
        300, {a, b},
        [&] {
            a->setGeometry(100, 0, 150, 50);
            setAlpha(b, 0);
            image = "down";  // not animated: at once
        },
        [&] { ++completions; });
    EXPECT_EQ(a->geometry(), QRect(0, 100, 50, 50)) << "starts where it was";
    EXPECT_EQ(image, "down");
    clock->advance(150);
    EXPECT_GT(a->x(), 0);
    EXPECT_LT(a->x(), 100);
    EXPECT_GT(alpha(b), 0.0);
    EXPECT_LT(alpha(b), 1.0);
    EXPECT_EQ(completions, 0);
    clock->advance(150);
    EXPECT_EQ(a->geometry(), QRect(100, 0, 150, 50));
    EXPECT_EQ(alpha(b), 0.0);
    EXPECT_EQ(completions, 1);
    clock->advance(1000);
    uitest::flushEvents();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(ViewAnimation::runningCount(), 0);
}

TEST_F(ViewAnimationTest, AMoveUnderTheAnimationIsKeptAndANewerAnimationTakesOver) {
    ViewAnimation::animate(300, {a}, [&] { a->move(0, 0); });
    clock->advance(100);
    // Its table scrolls by 40: the rest of the path is 40 higher.
    a->move(a->x(), a->y() - 40);
    clock->advance(200);
    EXPECT_EQ(a->pos(), QPoint(0, -40));

    bool olderDone = false;
    ViewAnimation::animate(
        300, {a}, [&] { a->move(200, 0); }, [&] { olderDone = true; });
    clock->advance(100);
    ViewAnimation::animate(0, {a}, [&] { a->move(5, 5); });
    EXPECT_EQ(a->pos(), QPoint(5, 5)) << "at once";
    clock->advance(300);
    EXPECT_EQ(a->pos(), QPoint(5, 5)) << "the older one leaves it alone";
    EXPECT_TRUE(olderDone);
}

}  // namespace
