// The one door into a navigation stack: every change a screen asks for names the screen
// (ViewController::askPush and the others), and only the screen on top changes the stack.
// A screen beneath it, held there for what it shows or not, removes, replaces and lets go of
// nothing above it, in whatever way it asks; it only adds on top what the courier waits for
// (askAdd). A covered screen that is not held keeps what it asks for until it is on top again,
// and it is asked then. The screen on top changes the stack as asked.

#include "UiFixture.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>

using namespace platform::ui;
using uitest::Probe;

namespace {

// A screen whose request's outcome is still to come while `waiting` (its watchdog runs).
class Waiting : public Probe {
  public:
    using Probe::Probe;
    bool hasPendingOutcome() const override { return waiting; }
    void stopWaiting() {
        waiting = false;
        emit pendingOutcomeChanged();
    }
    bool waiting = false;
};

// What keeps C beneath D: its spinner, its watchdog; or nothing (D was pushed over it as
// over any screen). A pop-up does not: covered with its screen, it holds nothing.
enum class Hold { Spinner, Watchdog, Nothing };

const char* holdName(Hold hold) {
    switch (hold) {
        case Hold::Spinner:
            return "HeldBySpinner";
        case Hold::Watchdog:
            return "HeldByWatchdog";
        case Hold::Nothing:
            break;
    }
    return "Beneath";
}

struct Ask {
    const char* name;
    // Asks for the change as `asking`; `a` is the root; `e` a fresh screen it may bring.
    std::function<bool(ViewController* asking, Probe* a, Probe* e)> ask;
    bool bringsE;
    QStringList afterTop;  // the stack after D, on top over a held C, asks it
    // The stack after C, covered by D (not held) and on top again, asks it.
    QStringList afterCovered;
    bool adds = false;  // an addition: a screen beneath may ask it too
};

const Ask kAsks[] = {
    {"Add",
     [](ViewController* s, Probe*, Probe* e) { return s->askAdd(e); },
     true,
     {"A", "C", "D", "E"},
     {},
     true},
    {"Push",
     [](ViewController* s, Probe*, Probe* e) { return s->askPush(e); },
     true,
     {"A", "C", "D", "E"},
     {"A", "B", "C", "E"}},
    {"PushReleasingBelow",
     [](ViewController* s, Probe*, Probe* e) { return s->askPushReleasingBelow(e); },
     true,
     {"A", "C", "E"},
     {"A", "E"}},
    {"Pop",
     [](ViewController* s, Probe*, Probe*) { return s->askPop(); },
     false,
     {"A", "C"},
     {"A", "B"}},
    {"PopHolding",
     [](ViewController* s, Probe*, Probe*) { return s->askPopHolding(); },
     false,
     {"A", "C"},
     {}},
    {"PopToRoot",
     [](ViewController* s, Probe*, Probe*) { return s->askPopToRoot(); },
     false,
     {"A"},
     {"A"}},
    {"PopToA",
     [](ViewController* s, Probe* a, Probe*) { return s->askPopTo(a); },
     false,
     {"A"},
     {"A"}},
    {"SetStack",
     [](ViewController* s, Probe* a, Probe* e) {
         return s->askSetStack({a, e});
     },
     true,
     {"A", "E"},
     {"A", "E"}},
};

void PrintTo(const Ask& a, std::ostream* os) { *os << a.name; }

class StackDoor : public uitest::UiTest,
                  public ::testing::WithParamInterface<std::tuple<Hold, Ask>> {
  protected:
    // A, B, C in a visible window; C held beneath D by `hold` (D pushed as a task screen's
    // reply pushes a fresh home screen), or D pushed over C without a hold.
    void SetUp() override {
        UiTest::SetUp();
        a = new Probe("A", &log);
        b = new Probe("B", &log);
        c = new Waiting("C", &log);
        nav = new NavigationController(a);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        nav->pushViewController(b, false);
        nav->pushViewController(c, false);
        d = new Probe("D", &log);
        switch (std::get<Hold>(GetParam())) {
            case Hold::Spinner:
                ProgressHUD::show(c->view());
                break;
            case Hold::Watchdog:
                c->waiting = true;
                break;
            case Hold::Nothing:
                nav->pushViewController(d, false);
                break;
        }
        if (std::get<Hold>(GetParam()) != Hold::Nothing)
            ASSERT_TRUE(c->askPushReleasingBelow(d, true));
        settle();
        log.clear();
    }
    void settle() {
        clock->advance(NavigationController::kTransitionMs);
        uitest::flushEvents();
    }
    QStringList stack() const {
        QStringList titles;
        for (ViewController* screen : nav->viewControllers()) titles << screen->title();
        return titles;
    }
    void letGo() {
        switch (std::get<Hold>(GetParam())) {
            case Hold::Spinner:
                ProgressHUD::hide(c->view());
                break;
            case Hold::Watchdog:
                c->stopWaiting();
                break;
            case Hold::Nothing:
                break;
        }
        uitest::flushEvents();
    }
    QPointer<Probe> a, b, d;
    QPointer<Waiting> c;
    QPointer<NavigationController> nav;
};

TEST_P(StackDoor, AScreenBeneathTheTopAddsOnTopAndChangesNothingElse) {
    const auto& [hold, ask] = GetParam();
    const QStringList before = stack();
    ASSERT_EQ(before, hold == Hold::Nothing ? QStringList({"A", "B", "C", "D"})
                                            : QStringList({"A", "C", "D"}));
    if (hold == Hold::Nothing && QLatin1String(ask.name) == QLatin1String("PopHolding")) {
        // The one pop a screen beneath asks for: on going to the background, the order lists'
        // container pops whatever screen lies on it (but never while it is held itself).
        EXPECT_TRUE(ask.ask(c, a, nullptr));
        settle();
        EXPECT_EQ(stack(), QStringList({"A", "B", "C"}));
        return;
    }
    if (ask.adds) {
        // What the courier waits for comes on top over D, which stays beneath it; the held
        // screen goes later as it would have.
        QPointer<Probe> e = new Probe("E", &log);
        EXPECT_TRUE(ask.ask(c, a, e));
        settle();
        EXPECT_EQ(stack(), before + QStringList{"E"});
        EXPECT_EQ(log, QStringList({"E.load", "D.willDisappear:1", "E.willAppear:1",
                                    "D.didDisappear:1", "E.didAppear:1"}));
        letGo();
        EXPECT_EQ(stack(),
                  hold == Hold::Nothing ? before + QStringList{"E"} : QStringList({"A", "D", "E"}));
        EXPECT_EQ(nav->topViewController(), e.data());
        return;
    }

    QPointer<Probe> e = ask.bringsE ? new Probe("E", &log) : nullptr;
    EXPECT_FALSE(ask.ask(c, a, e));
    settle();
    EXPECT_EQ(stack(), before);
    EXPECT_TRUE(d->isInView());
    EXPECT_TRUE(d->view()->isVisible());
    EXPECT_TRUE(log.isEmpty()) << "no screen appeared or went";
    if (hold == Hold::Nothing) {
        // Covered, not held: the change waits for C, which asks it once it is on top again.
        EXPECT_EQ(c->kept(), QStringList{"a change of its stack"});
        EXPECT_EQ(bool(e), ask.bringsE) << "the screen it brought waits with it";
        nav->popViewControllerAnimated(false);
        settle();
        EXPECT_EQ(stack(), ask.afterCovered);
        if (ask.bringsE) EXPECT_TRUE(e && e->isInView());
        EXPECT_TRUE(!c || c->kept().isEmpty());
        return;
    }
    EXPECT_FALSE(e) << "the screen it brought is not left behind";

    // Once nothing holds it, the held screen goes as the push that held it would have let it.
    letGo();
    EXPECT_EQ(stack(), hold == Hold::Nothing ? before : QStringList({"A", "D"}));
    EXPECT_EQ(nav->topViewController(), d.data());
}

// The same over a held screen (the ordinary stack operations have their own table).
class StackDoorOverAHeldScreen : public StackDoor {};

TEST_P(StackDoorOverAHeldScreen, TheScreenOnTopChangesItAsAsked) {
    const Ask& ask = std::get<Ask>(GetParam());
    QPointer<Probe> e = ask.bringsE ? new Probe("E", &log) : nullptr;
    EXPECT_TRUE(ask.ask(d, a, e));
    settle();
    EXPECT_EQ(stack(), ask.afterTop);
    if (ask.bringsE) EXPECT_TRUE(e && e->isInView());
}

INSTANTIATE_TEST_SUITE_P(All, StackDoor,
                         ::testing::Combine(::testing::Values(Hold::Spinner, Hold::Watchdog,
                                                              Hold::Nothing),
                                            ::testing::ValuesIn(kAsks)),
                         [](const auto& info) {
                             return std::string(holdName(std::get<0>(info.param))) +
                                    std::get<1>(info.param).name;
                         });

INSTANTIATE_TEST_SUITE_P(All, StackDoorOverAHeldScreen,
                         ::testing::Combine(::testing::Values(Hold::Spinner, Hold::Watchdog),
                                            ::testing::ValuesIn(kAsks)),
                         [](const auto& info) {
                             return std::string(holdName(std::get<0>(info.param))) +
                                    std::get<1>(info.param).name;
                         });

// No code of the app reaches a stack but through the door: the stack's own changing methods
// are called only by the stack, the door and the tests (the stack's owner in the app builds
// it with its root and changes it no more).
TEST(StackDoorSources, NoScreenCallsTheStacksOwnMethods) {
    static const QRegularExpression raw(QStringLiteral(
        R"((?:->|\.)\s*(pushViewController|pushViewControllerReleasingBelow|popViewControllerAnimated|popViewControllerHolding|popToRootViewControllerAnimated|popToViewController|setViewControllers)\s*\()"));
    const QString root = QStringLiteral(COURIER_SOURCE_DIR "/src/");
    int files = 0;
    for (QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        const QString name = path.mid(root.size());
        if (name.startsWith(QLatin1String("platform/ui/NavigationController.")) ||
            name.startsWith(QLatin1String("platform/ui/ViewController.")))
            continue;
        QFile source(path);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ++files;
        const QString text = QString::fromUtf8(source.readAll());
        for (auto m = raw.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            ADD_FAILURE() << name.toStdString() << " line "
                          << text.left(match.capturedStart()).count('\n') + 1 << " calls "
                          << match.captured(1).toStdString() << " of its stack: ask through "
                          << "the screen's door (ViewController::askPush and the others)";
        }
    }
    EXPECT_GT(files, 100);
}

// An addition over the top is for what the courier waits for wherever he is, and only that:
// the task screens of a grab won (the offer card's, which the home screen's grab builds, and
// the nearby list's), the sign-in screen of a dead session and the unfinished-order lists of
// a return or a sign-in. Every other change a screen asks for is made only from the top; a
// new addition is a decision to make here.
TEST(StackDoorSources, OnlyWhatTheCourierWaitsForIsAddedOverTheTop) {
    static const QRegularExpression add(QStringLiteral(R"(\baskAdd\s*\(\s*(?:new\s+(\w+))?)"));
    const QMap<QString, QStringList> expected{
        {"dispatch/HomePageViewController.cpp",
         {"BusinessDetailViewController", "ListViewController", "RegisterViewController",
          "the grab's task screen"}},
        {"dispatch/lists/HomepageListViewTableViewController.cpp",
         {"BatchOrderDetailListViewController", "BusinessOrderDetailsTableViewController",
          "WorkDetailsViewController"}},
    };
    const QString root = QStringLiteral(COURIER_SOURCE_DIR "/src/");
    QMap<QString, QStringList> found;
    for (QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        const QString name = path.mid(root.size());
        if (name.startsWith(QLatin1String("platform/ui/ViewController."))) continue;
        QFile source(path);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(source.readAll());
        for (auto m = add.globalMatch(text); m.hasNext();) {
            const QString screen = m.next().captured(1);
            found[name] << (screen.isEmpty() ? QStringLiteral("the grab's task screen") : screen);
        }
    }
    for (QStringList& screens : found) screens.sort();
    EXPECT_EQ(found, expected);
}

}  // namespace
