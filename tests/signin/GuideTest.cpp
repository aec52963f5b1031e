// The guide pages: four pictures, paging, the page dots, and the fourth picture opening
// the sign-in screen.

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "dispatch/GuideViewController.h"
#include "dispatch/RegisterViewController.h"
#include "platform/log/Log.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetTree.h"
#include "support/AppTestEnv.h"

using platform::ui::ImageView;
using platform::ui::WidgetTree;

class GuideTest : public AppTestEnv {
  protected:
    void SetUp() override {
        AppTestEnv::SetUp();
        window = std::make_unique<platform::ui::PhoneWindow>();
        guide = new GuideViewController;
        nav = new platform::ui::NavigationController(guide);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        processEvents();
    }
    void TearDown() override {
        window.reset();
        AppTestEnv::TearDown();
    }
    ImageView* picture(int page) const {
        return qobject_cast<ImageView*>(
            WidgetTree::find(window.get(), QStringLiteral("guidePage%1").arg(page)));
    }
    int currentPage() const { return guide->guidanceView->pageControl->currentPage(); }
    // Drags across the picture under the finger by dx points.
    void drag(int dx) {
        const int page = (guide->contentOffsetX() + 187) / 375;
        QWidget* target = picture(page + 1);
        const QPoint start(200, 300);
        // The finger moves over the screen; the picture moves under it.
        const QPointF globalStart = target->mapToGlobal(QPointF(start));
        QTest::mousePress(target, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 4; ++step) {
            const QPointF global = globalStart + QPointF(dx * step / 4.0, 0);
            QMouseEvent move(QEvent::MouseMove, target->mapFromGlobal(global), global, Qt::NoButton,
                             Qt::LeftButton, {});
            QCoreApplication::sendEvent(target, &move);
        }
        QTest::mouseRelease(target, Qt::LeftButton, {},
                            target->mapFromGlobal(globalStart + QPointF(dx, 0)).toPoint());
        advance(400);
    }

    std::unique_ptr<platform::ui::PhoneWindow> window;
    platform::ui::NavigationController* nav = nullptr;
    GuideViewController* guide = nullptr;
};

TEST_F(GuideTest, FourPicturesSideBySide) {
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(guide->guidanceView->geometry(), QRect(0, 0, 375, 667));
    EXPECT_EQ(guide->guidanceView->scrollView->widget()->width(), 4 * 375);
    EXPECT_EQ(guide->guidanceView->pageControl->geometry(), QRect(0, 637, 375, 30));
    EXPECT_EQ(guide->guidanceView->pageControl->numberOfPages(), 4);
    EXPECT_EQ(currentPage(), 0);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        ImageView* p = picture(i);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->geometry(), QRect((i - 1) * 375, -20, 375, 687));
        EXPECT_EQ(p->property("tag").toInt(), 1000 + i);
        EXPECT_FALSE(p->image().isNull());
    }
    EXPECT_EQ(guide->imageView, picture(4));
}

// The dots follow the scroll position: a page counts once more than half of it shows.
TEST_F(GuideTest, DotsFollowScrollPosition) {
    const struct {
        int offset;
        int page;
    } cases[] = {{0, 0}, {187, 0}, {188, 1}, {375, 1}, {375 + 187, 1}, {375 + 188, 2}, {1125, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        guide->setContentOffsetX(c.offset);
        EXPECT_EQ(currentPage(), c.page);
    }
}

// Dragging pages: a short drag springs back, a longer one moves one page, never past the ends.
TEST_F(GuideTest, DragPages) {
    drag(-40);
    EXPECT_EQ(guide->contentOffsetX(), 0);
    drag(-200);
    EXPECT_EQ(guide->contentOffsetX(), 375);
    EXPECT_EQ(currentPage(), 1);
    drag(-200);
    drag(-200);
    drag(-200);
    EXPECT_EQ(guide->contentOffsetX(), 1125);
    EXPECT_EQ(currentPage(), 3);
    drag(200);
    EXPECT_EQ(currentPage(), 2);
    EXPECT_TRUE(qobject_cast<GuideViewController*>(nav->topViewController())) << "a drag is no tap";
}

// A tap on the dots' right half turns to the next page (animated) and logs it.
TEST_F(GuideTest, PageDotsScroll) {
    PageControl* dots = guide->guidanceView->pageControl;
    QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(300, 15));
    EXPECT_EQ(currentPage(), 1);
    advance(100);
    EXPECT_GT(guide->contentOffsetX(), 0);
    EXPECT_LT(guide->contentOffsetX(), 375);
    advance(300);
    EXPECT_EQ(guide->contentOffsetX(), 375);
    EXPECT_TRUE(platform::Log::captured().contains("page 1"));
    QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(50, 15));
    advance(400);
    EXPECT_EQ(guide->contentOffsetX(), 0);
}

// As a phone's page dots: a tap beside the current dot turns one page towards that side,
// wherever the dot stands; the scroll indicator shows while the pages move, then fades.
TEST_F(GuideTest, ATapBesideTheCurrentDotTurnsOnePageThatWay) {
    PageControl* dots = guide->guidanceView->pageControl;
    const int centre = dots->width() / 2;
    // Taps at the control's centre: right of the first two dots, left of the third.
    const int expected[] = {1, 2, 1, 2};
    for (int page : expected) {
        QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(centre, 15));
        advance(400);
        EXPECT_EQ(currentPage(), page);
        EXPECT_EQ(guide->contentOffsetX(), page * 375);
    }
    // Right of the last dot's neighbour all the way: every page, then no further.
    for (int page : {3, 3}) {
        QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(int(dots->dotCentre(3)) + 20, 15));
        advance(400);
        EXPECT_EQ(currentPage(), page);
    }
    QWidget* indicator = guide->guidanceView->scrollIndicator;
    QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(10, 15));
    advance(100);
    EXPECT_EQ(platform::ui::alpha(indicator), 1.0) << "shown while the pages move";
    EXPECT_GT(indicator->x(), 0);
    advance(1000);
    EXPECT_EQ(platform::ui::alpha(indicator), 0.0) << "gone once they stand still";
    EXPECT_EQ(currentPage(), 2);
}

// Pictures 1 to 3 do nothing when tapped; the fourth opens the sign-in screen, and going
// back returns to the guide with the bar hidden again.
TEST_F(GuideTest, FourthPictureOpensSignIn) {
    for (int i = 1; i <= 3; ++i) {
        guide->scrollToPage(i - 1, false);
        ASSERT_TRUE(WidgetTree::tap(picture(i)));
        advance(400);
        EXPECT_EQ(nav->topViewController(), guide) << "picture " << i;
    }
    guide->scrollToPage(3, false);
    ASSERT_TRUE(WidgetTree::tap(picture(4)));
    advance(400);
    auto* signIn = qobject_cast<RegisterViewController*>(nav->topViewController());
    ASSERT_TRUE(signIn);
    EXPECT_FALSE(nav->isNavigationBarHidden()) << "the sign-in screen shows its bar";
    // Beneath the sign-in screen (and the home screens after it) the guide holds no picture.
    for (int i = 1; i <= 4; ++i) {
        const auto* hidden =
            guide->guidanceView->findChild<ImageView*>(QStringLiteral("guidePage%1").arg(i));
        ASSERT_TRUE(hidden);
        EXPECT_TRUE(hidden->image().isNull()) << "picture " << i;
    }
    nav->popViewControllerAnimated(true);
    advance(400);
    EXPECT_EQ(nav->topViewController(), guide);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(picture(i)->image().deviceIndependentSize(), QSizeF(375, 687))
            << "picture " << i << " back in view";
    }
}

// Without bundled pictures the app draws its own, at the picture's size, two pixels a point.
TEST_F(GuideTest, DrawnPagesWhenNoneBundled) {
    for (int i = 1; i <= 4; ++i) {
        const QPixmap page = GuideViewController::pageImage(i, QSize(375, 687));
        EXPECT_EQ(page.size(), QSize(750, 1374));
        EXPECT_EQ(page.deviceIndependentSize(), QSizeF(375, 687));
    }
    EXPECT_NE(GuideViewController::drawPage(1, QSize(375, 667)).toImage(),
              GuideViewController::drawPage(2, QSize(375, 667)).toImage());
}
