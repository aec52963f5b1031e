// Life cycle of screens in a navigation stack and a window, and the navigation bar.

#include "UiFixture.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/WidgetTree.h"

#include <QAbstractButton>
#include <QPointer>

using namespace platform::ui;
using uitest::Probe;

namespace {

class NavigationTest : public uitest::UiTest {
  protected:
    // A visible window whose stack holds A (root), B and C, pushed without animation.
    void buildABC() {
        a = new Probe("A", &log);
        b = new Probe("B", &log);
        c = new Probe("C", &log);
        nav = new NavigationController(a);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        nav->pushViewController(b, false);
        nav->pushViewController(c, false);
        log.clear();
    }
    QPointer<Probe> a, b, c;
    QPointer<NavigationController> nav;
};

TEST_F(NavigationTest, RootAppearsWhenWindowBecomesVisible) {
    a = new Probe("A", &log);
    nav = new NavigationController(a);
    window->setRootViewController(nav);
    EXPECT_FALSE(log.join(',').contains("Appear")) << "no appearance before the window shows";
    window->makeKeyAndVisible();
    EXPECT_EQ(log, (QStringList{"A.load", "A.willAppear:0", "A.didAppear:0"}));
    EXPECT_EQ(a->navigationController(), nav);
    EXPECT_EQ(PhoneWindow::keyWindow(), window.get());
}

TEST_F(NavigationTest, PushesOntoStackNotInViewCallNoHooksUntilItAppears) {
    a = new Probe("A", &log);
    b = new Probe("B", &log);
    nav = new NavigationController(a);
    nav->pushViewController(b, true);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(nav->isTransitioning());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    // Only the top screen loads and appears; A loads when it is popped back to.
    EXPECT_EQ(log, (QStringList{"B.load", "B.willAppear:0", "B.didAppear:0"}));
    log.clear();
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(log, (QStringList{"A.load", "B.willDisappear:0", "A.willAppear:0", "B.didDisappear:0",
                                "A.didAppear:0"}));
}

struct StackCase;
void PrintTo(const StackCase& c, std::ostream* os);

struct StackCase {
    const char* name;
    std::function<void(NavigationController*, Probe* a, Probe* b, Probe* d, bool animated)> op;
    QStringList atOnce;      // hooks run when the change is asked for
    QStringList atEnd;       // hooks run when the transition ends
    QStringList survivors;   // screens alive afterwards (A, B, C, D)
    QStringList stackAfter;  // titles of the stack
};

void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }

class StackOperations : public NavigationTest,
                        public ::testing::WithParamInterface<std::tuple<StackCase, bool>> {};

TEST_P(StackOperations, CallHooksInPhoneOrderAndDestroyWhatLeaves) {
    const auto& [tc, animated] = GetParam();
    buildABC();
    QPointer<Probe> d = new Probe("D", &log);
    auto flag = [animated = animated](QStringList list) {
        for (QString& s : list) s += animated ? ":1" : ":0";
        return list;
    };
    // "D.load" carries no flag; strip it from the flagged list.
    auto expected = [&](const QStringList& hooks) {
        QStringList out;
        for (const QString& h : hooks) out << (h.endsWith(".load") ? h : flag({h}).first());
        return out;
    };

    tc.op(nav, a, b, d, animated);
    if (animated) {
        EXPECT_EQ(log, expected(tc.atOnce));
        EXPECT_EQ(nav->isTransitioning(), !tc.atOnce.isEmpty());
        clock->advance(NavigationController::kTransitionMs - 1);
        EXPECT_EQ(log, expected(tc.atOnce)) << "did-hooks before the transition ended";
        clock->advance(1);
    }
    EXPECT_EQ(log, expected(tc.atOnce + tc.atEnd));
    EXPECT_FALSE(nav->isTransitioning());

    QStringList titles;
    for (auto* vc : nav->viewControllers()) titles << vc->title();
    EXPECT_EQ(titles, tc.stackAfter);
    EXPECT_EQ(nav->navigationBar()->titleText(), tc.stackAfter.last());

    uitest::flushEvents();
    QStringList alive;
    for (auto* p : {a.data(), b.data(), c.data(), d.data()})
        if (p) alive << p->title();
    // D was never in the stack in some cases: it stays parentless and alive, delete it here.
    if (d && !d->parent()) delete d.data();
    EXPECT_EQ(alive, tc.survivors);
    // Only the top screen's view is shown.
    for (auto* vc : nav->viewControllers())
        EXPECT_EQ(vc->isViewLoaded() && vc->view()->isVisible(), vc == nav->topViewController())
            << vc->title().toStdString();
}

const StackCase kStackCases[] = {
    {"push",
     [](NavigationController* n, Probe*, Probe*, Probe* d, bool an) {
         n->pushViewController(d, an);
     },
     {"D.load", "C.willDisappear", "D.willAppear"},
     {"C.didDisappear", "D.didAppear"},
     {"A", "B", "C", "D"},
     {"A", "B", "C", "D"}},
    {"pop",
     [](NavigationController* n, Probe*, Probe*, Probe*, bool an) {
         n->popViewControllerAnimated(an);
     },
     {"C.willDisappear", "B.willAppear"},
     {"C.didDisappear", "B.didAppear"},
     {"A", "B", "D"},
     {"A", "B"}},
    {"popToRoot",
     [](NavigationController* n, Probe*, Probe*, Probe*, bool an) {
         n->popToRootViewControllerAnimated(an);
     },
     {"C.willDisappear", "A.willAppear"},
     {"C.didDisappear", "A.didAppear"},
     {"A", "D"},
     {"A"}},
    {"popToB",
     [](NavigationController* n, Probe*, Probe* b, Probe*, bool an) {
         n->popToViewController(b, an);
     },
     {"C.willDisappear", "B.willAppear"},
     {"C.didDisappear", "B.didAppear"},
     {"A", "B", "D"},
     {"A", "B"}},
    {"replaceWithAD",
     [](NavigationController* n, Probe* a, Probe*, Probe* d, bool an) {
         n->setViewControllers({a, d}, an);
     },
     {"D.load", "C.willDisappear", "D.willAppear"},
     {"C.didDisappear", "D.didAppear"},
     {"A", "D"},
     {"A", "D"}},
    {"pushReleasingBelow",
     [](NavigationController* n, Probe*, Probe*, Probe* d, bool an) {
         n->pushViewControllerReleasingBelow(d, an);
     },
     {"D.load", "C.willDisappear", "D.willAppear"},
     {"C.didDisappear", "D.didAppear"},
     {"A", "D"},
     {"A", "D"}},
    {"pushReleasingBelowKeepingB",
     [](NavigationController* n, Probe*, Probe* b, Probe* d, bool an) {
         n->pushViewControllerReleasingBelow(d, an, {b});
     },
     {"D.load", "C.willDisappear", "D.willAppear"},
     {"C.didDisappear", "D.didAppear"},
     {"A", "B", "D"},
     {"A", "B", "D"}},
    {"replaceBelowTopOnly",
     [](NavigationController* n, Probe* a, Probe*, Probe*, bool an) {
         n->setViewControllers({a, n->topViewController()}, an);
     },
     {},
     {},
     {"A", "C", "D"},
     {"A", "C"}},
};

INSTANTIATE_TEST_SUITE_P(All, StackOperations,
                         ::testing::Combine(::testing::ValuesIn(kStackCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Animated" : "Immediate");
                         });

TEST_F(NavigationTest, EveryPopBackCallsWillAppearAgain) {
    buildABC();
    nav->popToRootViewControllerAnimated(false);
    for (int i = 0; i < 2; ++i) {
        nav->pushViewController(new Probe(QStringLiteral("X%1").arg(i), &log), true);
        clock->advance(350);
        nav->popViewControllerAnimated(true);
        clock->advance(350);
    }
    EXPECT_EQ(log.filter(QStringLiteral("A.willAppear")).size(), 3);  // popToRoot + two pops
    EXPECT_EQ(log.filter(QStringLiteral("A.didAppear")).size(), 3);
    EXPECT_EQ(log.filter(QStringLiteral("A.load")).size(), 0);
}

TEST_F(NavigationTest, ChangeDuringTransitionFinishesTheRunningOneFirst) {
    buildABC();
    nav->pushViewController(new Probe("D", &log), true);
    clock->advance(100);
    nav->popViewControllerAnimated(true);
    EXPECT_EQ(log, (QStringList{"D.load", "C.willDisappear:1", "D.willAppear:1", "C.didDisappear:1",
                                "D.didAppear:1", "D.willDisappear:1", "C.willAppear:1"}));
    clock->advance(350);
    EXPECT_EQ(log.mid(7), (QStringList{"D.didDisappear:1", "C.didAppear:1"}));
}

TEST_F(NavigationTest, BorrowedScreenSurvivesPopAndKeepsItsView) {
    buildABC();
    // Like the home screen's notice page: a child of the screen that keeps it.
    QPointer<Probe> notices = new Probe("N", &log, c);
    nav->pushViewController(notices, false);
    QWidget* noticeView = notices->view();
    nav->popViewControllerAnimated(true);
    clock->advance(350);
    uitest::flushEvents();
    ASSERT_TRUE(notices);
    EXPECT_EQ(notices->view(), noticeView);
    EXPECT_EQ(notices->navigationController(), nullptr);
    log.clear();
    nav->pushViewController(notices, false);
    EXPECT_EQ(log, (QStringList{"C.willDisappear:0", "N.willAppear:0", "C.didDisappear:0",
                                "N.didAppear:0"}));
    // Its owner going away takes it along, and the stack drops it.
    nav->popViewControllerAnimated(false);
    nav->popViewControllerAnimated(false);
    uitest::flushEvents();
    EXPECT_FALSE(c);
    EXPECT_FALSE(notices);
}

TEST_F(NavigationTest, ReplacingVisibleWindowRootSwapsAppearance) {
    buildABC();
    QPointer<Probe> other = new Probe("R", &log);
    window->setRootViewController(other);
    EXPECT_EQ(log, (QStringList{"R.load", "C.willDisappear:0", "R.willAppear:0", "C.didDisappear:0",
                                "R.didAppear:0"}));
    uitest::flushEvents();
    EXPECT_FALSE(nav) << "the window owned the old root";
    EXPECT_FALSE(c);
}

TEST_F(NavigationTest, BackButtonShowsBelowRootAndPops) {
    buildABC();
    EXPECT_EQ(WidgetTree::find(window.get(), "navigationTitle") != nullptr, true);
    EXPECT_EQ(WidgetTree::text(WidgetTree::find(window.get(), "navigationTitle")), "C");
    ASSERT_TRUE(WidgetTree::tap(window.get(), "backButton"));
    EXPECT_TRUE(nav->isTransitioning());
    clock->advance(350);
    EXPECT_EQ(nav->topViewController(), b);
    c.clear();

    b->navigationItem()->setHidesBackButton(true);
    EXPECT_EQ(WidgetTree::find(window.get(), "backButton"), nullptr);
    b->navigationItem()->setHidesBackButton(false);
    EXPECT_NE(WidgetTree::find(window.get(), "backButton"), nullptr);

    nav->popViewControllerAnimated(false);
    EXPECT_EQ(WidgetTree::find(window.get(), "backButton"), nullptr) << "root has no back button";
}

TEST_F(NavigationTest, BarButtonsAreFoundByNameAndRunTheirActions) {
    buildABC();
    int mine = 0, notice = 0;
    auto* left = BarButtonItem::withImage("shouye_wode_btn@2x", [&] { ++mine; });
    auto* right = new BarButtonItem("提醒", [&] { ++notice; });
    right->setObjectName("noticeButton");
    c->navigationItem()->setLeftBarButtonItem(left);
    c->navigationItem()->setRightBarButtonItem(right);
    c->navigationItem()->setTitle("首页");

    EXPECT_EQ(nav->navigationBar()->titleText(), "首页");
    EXPECT_EQ(WidgetTree::find(window.get(), "backButton"), nullptr) << "a left item replaces it";
    ASSERT_TRUE(WidgetTree::tap(window.get(), "leftBarButtonItem"));
    ASSERT_TRUE(WidgetTree::tap(window.get(), "noticeButton"));
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(notice, 1);

    right->setHidden(true);
    EXPECT_EQ(WidgetTree::find(window.get(), "noticeButton"), nullptr);
    right->setHidden(false);
    right->setEnabled(false);
    EXPECT_FALSE(WidgetTree::tap(window.get(), "noticeButton"));
    EXPECT_EQ(notice, 1);

    // The right button sits at the right edge, the title in the middle.
    QWidget* button = WidgetTree::find(window.get(), "noticeButton");
    QWidget* title = WidgetTree::find(window.get(), "navigationTitle");
    EXPECT_GT(button->mapTo(window.get(), QPoint(button->width(), 0)).x(), 360);
    EXPECT_EQ(title->mapTo(window.get(), title->rect().center()).x(), 187);
}

TEST_F(NavigationTest, HiddenBarLeavesTheWholeViewToTheScreen) {
    buildABC();
    EXPECT_EQ(c->view()->geometry(), QRect(0, 0, 375, 667));
    EXPECT_NE(WidgetTree::find(window.get(), "navigationBar"), nullptr);
    nav->setNavigationBarHidden(true);
    EXPECT_EQ(WidgetTree::find(window.get(), "navigationBar"), nullptr);
    nav->setNavigationBarHidden(false);
    EXPECT_EQ(WidgetTree::find(window.get(), "navigationBar")->geometry(), QRect(0, 0, 375, 64));
}

TEST_F(NavigationTest, AnimatedPushSlidesTheNewViewInFromTheRight) {
    buildABC();
    auto* d = new Probe("D", &log);
    nav->pushViewController(d, true);
    EXPECT_EQ(d->view()->x(), 375);
    clock->advance(175);
    EXPECT_GT(d->view()->x(), 0);
    EXPECT_LT(d->view()->x(), 375);
    EXPECT_LT(c->view()->x(), 0);
    clock->advance(175);
    EXPECT_EQ(d->view()->x(), 0);
    EXPECT_FALSE(c->view()->isVisible());
}

TEST_F(NavigationTest, DestroyedScreenLeavesTheStack) {
    buildABC();
    delete b.data();
    EXPECT_EQ(nav->viewControllers().size(), 2);
    delete c.data();
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_TRUE(a->view()->isVisible());
}

// A screen leaves the stack with its pop-up open; the pop-up's close handler changes the
// stack again (pushes or pops). The change under way finishes first, then the handler's:
// one screen's view is shown, the new top, and it was told it appeared; no other is in view.
struct ReentrantCase {
    const char* name;
    std::function<void(NavigationController*)> change;  // takes C (with its pop-up) away
    std::function<void(NavigationController*, QStringList*)> onClose;
    QStringList stack;
};

void PrintTo(const ReentrantCase& c, std::ostream* os) { *os << c.name; }

class CloseHandlerChangingTheStack : public NavigationTest,
                                     public ::testing::WithParamInterface<ReentrantCase> {};

TEST_P(CloseHandlerChangingTheStack, RunsAfterTheChangeWithOneViewShown) {
    const ReentrantCase& param = GetParam();
    buildABC();
    auto* content = new QWidget;
    content->resize(250, 200);
    QPointer<CustomAlertView> popUp = new CustomAlertView(content, true);
    QPointer<NavigationController> stack = nav;
    QObject::connect(popUp, &CustomAlertView::closed, window.get(), [&, stack] {
        if (stack) param.onClose(stack, &log);
    });
    ASSERT_TRUE(popUp->show(c->view()));
    param.change(nav);
    clock->advance(NavigationController::kTransitionMs);
    uitest::flushEvents();

    QStringList titles;
    for (ViewController* screen : nav->viewControllers()) titles << screen->title();
    EXPECT_EQ(titles, param.stack);
    ViewController* top = nav->topViewController();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->appearance(), ViewController::Appearance::Appeared);
    EXPECT_EQ(log.filter(top->title() + QStringLiteral(".didAppear")).size(), 1)
        << log.join(QLatin1Char(' ')).toStdString();
    for (ViewController* screen : nav->viewControllers()) {
        if (screen == top) continue;
        EXPECT_FALSE(screen->isInView()) << screen->title().toStdString();
        EXPECT_FALSE(screen->isViewLoaded() && screen->view()->isVisible())
            << screen->title().toStdString();
    }
    EXPECT_TRUE(top->view()->isVisible());
    EXPECT_FALSE(popUp);
}

INSTANTIATE_TEST_SUITE_P(
    All, CloseHandlerChangingTheStack,
    ::testing::Values(
        ReentrantCase{"PoppedThenPushes",
                      [](NavigationController* n) { n->popViewControllerAnimated(false); },
                      [](NavigationController* n, QStringList* log) {
                          n->pushViewController(new Probe("D", log), false);
                      },
                      {"A", "B", "D"}},
        ReentrantCase{"PoppedAnimatedThenPushesAnimated",
                      [](NavigationController* n) { n->popViewControllerAnimated(true); },
                      [](NavigationController* n, QStringList* log) {
                          n->pushViewController(new Probe("D", log), true);
                      },
                      {"A", "B", "D"}},
        ReentrantCase{
            "PoppedThenPops",
            [](NavigationController* n) { n->popViewControllerAnimated(false); },
            [](NavigationController* n, QStringList*) { n->popViewControllerAnimated(false); },
            {"A"}},
        ReentrantCase{"ReplacedThenPushes",
                      [](NavigationController* n) {
                          n->setViewControllers({n->viewControllers().first()}, false);
                      },
                      [](NavigationController* n, QStringList* log) {
                          n->pushViewController(new Probe("D", log), false);
                      },
                      {"A", "D"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A reply that comes when its screen is no longer in the stack (it is sliding out, it has
// left, or the stack let go of it once nothing held it) pushes nothing, not even what the
// courier waits for (an addition): the screens there stay as they are, and the screen it
// asked for is deleted.
struct GoneCase {
    const char* name;
    std::function<void(NavigationController*, Probe* c, platform::VirtualClock*, QStringList* log)>
        leave;
    QStringList stack;  // after C left
};

void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

class ReplyOfAScreenNoLongerInTheStack : public NavigationTest,
                                         public ::testing::WithParamInterface<GoneCase> {};

TEST_P(ReplyOfAScreenNoLongerInTheStack, PushesNothing) {
    const GoneCase& param = GetParam();
    buildABC();
    QObject keeper;  // C is borrowed, so that it is still there when its reply comes
    c->setParent(&keeper);
    param.leave(nav, c, clock, &log);
    ASSERT_TRUE(c);

    QPointer<Probe> fresh = new Probe("E", &log);
    QPointer<Probe> awaited = new Probe("F", &log);
    EXPECT_FALSE(c->askPushReleasingBelow(fresh, true));
    EXPECT_FALSE(c->askAdd(awaited, true));
    clock->advance(NavigationController::kTransitionMs);
    uitest::flushEvents();
    EXPECT_FALSE(fresh);
    EXPECT_FALSE(awaited);
    QStringList titles;
    for (ViewController* screen : nav->viewControllers()) titles << screen->title();
    EXPECT_EQ(titles, param.stack);
    ViewController* top = nav->topViewController();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->appearance(), ViewController::Appearance::Appeared);
    EXPECT_TRUE(top->view()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    All, ReplyOfAScreenNoLongerInTheStack,
    ::testing::Values(
        GoneCase{"Popping",
                 [](NavigationController* n, Probe*, platform::VirtualClock* clock, QStringList*) {
                     n->popViewControllerAnimated(true);
                     clock->advance(NavigationController::kTransitionMs / 2);
                 },
                 {"A", "B"}},
        GoneCase{"Popped",
                 [](NavigationController* n, Probe*, platform::VirtualClock* clock, QStringList*) {
                     n->popViewControllerAnimated(true);
                     clock->advance(NavigationController::kTransitionMs);
                     uitest::flushEvents();
                 },
                 {"A", "B"}},
        GoneCase{
            "LetGo",
            [](NavigationController* n, Probe* c, platform::VirtualClock* clock, QStringList* log) {
                // Held beneath D for its request's progress overlay, then let go once it
                // went (a pop-up, covered with it, holds nothing).
                ProgressHUD::show(c->view());
                n->pushViewControllerReleasingBelow(new Probe("D", log), true);
                clock->advance(NavigationController::kTransitionMs);
                uitest::flushEvents();
                EXPECT_TRUE(n->viewControllers().contains(c)) << "held for its request";
                ProgressHUD::hide(c->view());
                uitest::flushEvents();
            },
            {"A", "D"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A screen kept by another one (as the home screen keeps its notice page) asks as itself, not
// as the screen that keeps it: popped, it changes nothing, though its keeper is on top.
TEST_F(NavigationTest, APoppedScreenKeptByTheTopOneChangesNothing) {
    buildABC();
    c->setParent(b);
    nav->popViewControllerAnimated(false);
    uitest::flushEvents();
    ASSERT_TRUE(c);
    ASSERT_EQ(nav->topViewController(), b.data());
    QPointer<Probe> fresh = new Probe("E", &log);
    EXPECT_FALSE(c->askPush(fresh));
    EXPECT_FALSE(c->askPop());
    uitest::flushEvents();
    EXPECT_FALSE(fresh);
    EXPECT_EQ(nav->viewControllers(), (QList<ViewController*>{a, b}));
}

// A stack that goes (the root replaced, as at the sign-out) while a screen held beneath has
// a progress overlay it put up while it was on top: what the screens, their views and the
// window tell the stack stops before the stack is half gone (its view, with the screens'
// views, goes after its own part). Seen under the sanitizers: a call into a stack whose own
// part was already destroyed.
TEST_F(NavigationTest, AStackThatGoesHearsNothingFromAHeldScreenOnTheWay) {
    buildABC();
    ProgressHUD::show(c->view());
    auto* content = new QWidget;
    content->resize(250, 200);
    ASSERT_TRUE((new CustomAlertView(content, true))->show(c->view()));
    nav->pushViewControllerReleasingBelow(new Probe("D", &log), true);
    clock->advance(NavigationController::kTransitionMs);
    uitest::flushEvents();
    ASSERT_TRUE(nav->viewControllers().contains(c.data())) << "held beneath D";

    window->setRootViewController(new Probe("R", &log));
    uitest::flushEvents();
    EXPECT_FALSE(nav);
    EXPECT_FALSE(c);
}

}  // namespace
