// What a screen puts over the window (alerts, sheets, pop-ups, pickers, the photo dialog)
// is the screen's: it goes with the screen, it is covered while another screen is on top
// of it, and a stack that lets go of the screen while the courier still waits for it keeps
// the screen beneath until the courier is done.

#include "UiFixture.h"

#include "application/GPDateView.h"
#include "platform/settings/Settings.h"
#include "platform/share/ShareKit.h"
#include "platform/share/ShareSheet.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoChoice.h"
#include "platform/ui/PhotoSource.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/PromptSheet.h"
#include "platform/ui/Toast.h"
#include "platform/ui/WarningView.h"
#include "platform/ui/WidgetTree.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QPointer>

using namespace platform::ui;
using uitest::Probe;

namespace {

// A screen's button, for what it opens: the overlay belongs to the screen of the widget.
QWidget* buttonOn(ViewController* screen) {
    auto* b = new Button(QStringLiteral("打开"), screen->view());
    b->setGeometry(0, 300, 375, 60);
    b->show();
    return b;
}

struct OverlayKind {
    const char* name;
    // Opens it from `from`; anything the screen would be told goes to `reached`.
    std::function<void(QWidget* from, int* reached)> open;
    bool outlivesScreen = false;  // a toast holds nothing of its screen and finishes its time
    bool saysItClosed = false;    // tells a screen still there that it closed
};

void PrintTo(const OverlayKind& k, std::ostream* os) { *os << k.name; }

const OverlayKind kKinds[] = {
    {"alert",
     [](QWidget* from, int* reached) {
         auto* alert = new AlertController(QStringLiteral("温馨提示"), QStringLiteral("确定退出?"));
         alert->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
         alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Default,
                          [reached] { ++*reached; });
         alert->present(from);
     }},
    {"actionSheet",
     [](QWidget* from, int* reached) {
         auto* sheet =
             new AlertController(QString(), QString(), AlertController::Style::ActionSheet);
         sheet->addAction(QStringLiteral("拍照"), AlertController::ActionStyle::Default,
                          [reached] { ++*reached; });
         sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel,
                          [reached] { ++*reached; });
         sheet->present(from);
     }},
    {"promptSheet", [](QWidget* from, int*) { PromptSheet::present(from, "请填写真实姓名"); }},
    {"customPopUp",
     [](QWidget* from, int* reached) {
         auto* content = new QWidget;
         content->resize(250, 200);
         auto* submit = new Button(QStringLiteral("提交"), content);
         submit->setGeometry(25, 125, 75, 30);
         QObject::connect(submit, &QAbstractButton::clicked, [reached] { ++*reached; });
         auto* alert = new CustomAlertView(content, true);
         QObject::connect(alert, &CustomAlertView::closed,
                          ViewController::fromView(from->parentWidget()),
                          [reached] { ++*reached; });
         alert->show(from);
     },
     false, true},
    {"photoSheet",
     [](QWidget* from, int* reached) {
         choosePhoto(from, [reached](const QImage&) { ++*reached; });
     }},
    {"shareSheet",
     [](QWidget* from, int* reached) {
         platform::ShareKit::shared().registerApp("key");
         platform::ShareKit::shared().connectQQ("1105234567", "k");
         platform::ShareContent content;
         content.title = QStringLiteral("跑客");
         content.url = QUrl(QStringLiteral("https://example.org/r"));
         platform::ShareSheet::show(from, content,
                                    [reached](const platform::ShareResult&) { ++*reached; });
     }},
    {"districtPicker",
     [](QWidget* from, int* reached) {
         auto* picker = new GPDateView(QRect(0, 0, 375, 260));
         picker->ActionDistrictViewSelectBlock = [reached](const QString&, const QVariantMap&) {
             ++*reached;
         };
         picker->showPickerView(from);
     }},
    {"photoDialog",
     [](QWidget* from, int* reached) {
         // Closed, it answers as a cancel does: no picture.
         PhotoSource::present(from, PhotoSource::SourceType::PhotoLibrary, true,
                              [reached](const QImage& picked) {
                                  if (!picked.isNull()) ++*reached;
                              });
     }},
    {"toast", [](QWidget* from, int*) { Toast::show(from, QStringLiteral("提交成功")); }, true},
};

// What the screen left open on the window: overlays and the photo dialog.
QList<QWidget*> openOnWindow(PhoneWindow* window) {
    QList<QWidget*> out;
    for (QWidget* o : window->overlays())
        if (!o->isHidden()) out << o;
    for (auto* dialog : window->findChildren<QFileDialog*>())
        if (dialog->isVisible()) out << dialog;
    return out;
}

class ScreenOverlays : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        platform::Settings::shared().set("photoLibraryFolder", QString());
        PhotoSource::setTestSource(nullptr);
        platform::ShareSheet::resetForTests();
        root = new Probe("A", &log);
        nav = new NavigationController(root);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        platform::ShareSheet::resetForTests();
        UiTest::TearDown();
    }
    Probe* pushScreen(const QString& name) {
        auto* screen = new Probe(name, &log);
        nav->pushViewController(screen, false);
        return screen;
    }
    void settle() {
        clock->advance(NavigationController::kTransitionMs);
        uitest::flushEvents();
    }
    QStringList stackTitles() const {
        QStringList titles;
        for (auto* vc : nav->viewControllers()) titles << vc->title();
        return titles;
    }
    Probe* root = nullptr;
    QPointer<NavigationController> nav;
};

enum class Goes { Deleted, Popped };

class EveryViewOnTheWindow : public ScreenOverlays,
                             public ::testing::WithParamInterface<std::tuple<OverlayKind, Goes>> {};

// A screen that goes while it shows something over the window takes it along: nothing of
// it is left there, and nothing it opened reaches it afterwards.
TEST_P(EveryViewOnTheWindow, GoesWithItsScreen) {
    const auto& [kind, goes] = GetParam();
    QPointer<Probe> screen = pushScreen("S");
    int reached = 0;
    kind.open(buttonOn(screen), &reached);
    ASSERT_EQ(openOnWindow(window.get()).size(), 1) << "the " << kind.name << " is not shown";

    if (goes == Goes::Deleted)
        delete screen.data();
    else
        nav->popViewControllerAnimated(true);
    if (goes == Goes::Popped && !kind.outlivesScreen && QString(kind.name) != "photoDialog")
        EXPECT_TRUE(openOnWindow(window.get()).isEmpty()) << "still open as the screen leaves";
    settle();
    EXPECT_FALSE(screen);

    if (kind.outlivesScreen) {
        EXPECT_EQ(openOnWindow(window.get()).size(), 1) << "a toast finishes its time";
        clock->advance(Toast::kShortMs);
        uitest::flushEvents();
    }
    EXPECT_TRUE(openOnWindow(window.get()).isEmpty());
    EXPECT_TRUE(window->overlays().isEmpty());
    // A screen still there when it leaves its stack hears that its pop-up closed; one that is
    // being destroyed hears nothing.
    EXPECT_EQ(reached, goes == Goes::Popped && kind.saysItClosed ? 1 : 0);
    EXPECT_EQ(stackTitles(), QStringList{"A"});
}

INSTANTIATE_TEST_SUITE_P(All, EveryViewOnTheWindow,
                         ::testing::Combine(::testing::ValuesIn(kKinds),
                                            ::testing::Values(Goes::Deleted, Goes::Popped)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Goes::Deleted ? "Deleted"
                                                                              : "Popped");
                         });

// A window destroyed while a screen's overlay is open takes the overlay along, and says
// nothing more once it is going: the overlay goes after the window's own part is gone, and
// what it told the window then reached an object that was no longer one.
class EveryViewOnAWindowThatGoes : public ScreenOverlays,
                                   public ::testing::WithParamInterface<OverlayKind> {};

TEST_P(EveryViewOnAWindowThatGoes, GoesWithItWithoutReachingIt) {
    const OverlayKind& kind = GetParam();
    QPointer<Probe> screen = pushScreen("S");
    int reached = 0;
    kind.open(buttonOn(screen), &reached);
    ASSERT_EQ(openOnWindow(window.get()).size(), 1) << "the " << kind.name << " is not shown";
    QPointer<QWidget> overlay = openOnWindow(window.get()).first();

    QObject listener;
    int closedWhileGoing = 0;
    QObject::connect(window.get(), &PhoneWindow::overlayClosed, &listener,
                     [&] { ++closedWhileGoing; });
    window.reset();
    EXPECT_EQ(closedWhileGoing, 0);
    EXPECT_FALSE(overlay);
    EXPECT_FALSE(screen);
    EXPECT_EQ(reached, 0);
}

INSTANTIATE_TEST_SUITE_P(All, EveryViewOnAWindowThatGoes, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// A screen covered by another one of its stack has what it shows over the window covered
// with it (never over the newer screen) and shown again when it is back on top; what it
// opens while covered waits for it likewise. A toast of a covered screen waits for it too and
// shows when it is back on top.
class EveryViewOfACoveredScreen
    : public ScreenOverlays,
      public ::testing::WithParamInterface<std::tuple<OverlayKind, bool>> {};

TEST_P(EveryViewOfACoveredScreen, IsCoveredWithItAndBackWithIt) {
    const auto& [kind, openedWhileCovered] = GetParam();
    QPointer<Probe> screen = pushScreen("S");
    QWidget* button = buttonOn(screen);
    int reached = 0;
    if (!openedWhileCovered) {
        kind.open(button, &reached);
        ASSERT_EQ(openOnWindow(window.get()).size(), 1) << "the " << kind.name << " is not shown";
    }
    pushScreen("T");
    settle();
    if (openedWhileCovered) kind.open(button, &reached);
    if (kind.outlivesScreen && !openedWhileCovered) {
        // Shown while its screen was, a toast finishes its time.
        clock->advance(Toast::kShortMs);
        uitest::flushEvents();
    }
    EXPECT_TRUE(openOnWindow(window.get()).isEmpty()) << "shown over the newer screen";
    EXPECT_TRUE(PhoneWindow::overlaysOf(screen).isEmpty()) << "a covered view holds nothing";

    nav->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(screen);
    if (kind.outlivesScreen) {
        // A toast shown while its screen was has finished its time; one that came while it was
        // covered shows now.
        EXPECT_EQ(openOnWindow(window.get()).size(), openedWhileCovered ? 1 : 0);
    } else {
        EXPECT_EQ(openOnWindow(window.get()).size(), 1) << "back with its screen";
    }
    EXPECT_EQ(reached, 0);
}

INSTANTIATE_TEST_SUITE_P(All, EveryViewOfACoveredScreen,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "OpenedWhileCovered"
                                                             : "OpenBeforeThePush");
                         });

// The task screen's cancel pop-up in small: "提交" closes it and sends, with the progress
// overlay on the screen until the reply; "取消" only closes it.
class HeldBeneath : public ScreenOverlays {
  protected:
    void SetUp() override {
        ScreenOverlays::SetUp();
        pushScreen("B");
        task = pushScreen("C");
        auto* content = new QWidget;
        content->resize(250, 200);
        submit = new Button(QStringLiteral("提交"), content);
        submit->setObjectName("submitButton");
        submit->setGeometry(25, 125, 75, 30);
        cancel = new Button(QStringLiteral("取消"), content);
        cancel->setObjectName("cancelButton1");
        cancel->setGeometry(150, 125, 75, 30);
        popUp = new CustomAlertView(content, true);
        QObject::connect(submit, &QAbstractButton::clicked, task,
                         [this] { popUp->close([this] { ProgressHUD::show(task->view()); }); });
        QObject::connect(cancel, &QAbstractButton::clicked, task, [this] { popUp->close(); });
        popUp->show(task->view());
    }
    // A fresh screen D that lets go of the screens beneath it.
    void pushFresh() {
        home = new Probe("D", &log);
        nav->pushViewControllerReleasingBelow(home, true);
        settle();
    }
    QPointer<Probe> task;
    QPointer<Probe> home;
    QPointer<CustomAlertView> popUp;
    QPointer<Button> submit, cancel;
};

// Covered, the pop-up holds nothing: the screen goes as the push lets it, its pop-up closed.
TEST_F(HeldBeneath, APopUpOpenAtTheReleasingPushIsCoveredAndGoesWithItsScreen) {
    pushFresh();
    uitest::flushEvents();
    EXPECT_FALSE(popUp);
    EXPECT_FALSE(task);
    EXPECT_EQ(stackTitles(), (QStringList{"A", "D"}));
    EXPECT_TRUE(window->overlays().isEmpty()) << "nothing over the new screen";
    EXPECT_TRUE(home->view()->isVisible());
}

TEST_F(HeldBeneath, ARequestItsPopUpStartedKeepsTheScreenUntilItsProgressOverlayGoes) {
    submit->click();
    uitest::flushEvents();
    EXPECT_FALSE(popUp);
    pushFresh();
    ASSERT_TRUE(task) << "its request is still waited for";
    EXPECT_EQ(stackTitles(), (QStringList{"A", "C", "D"}));

    ProgressHUD::hide(task->view());
    uitest::flushEvents();
    EXPECT_FALSE(task);
    EXPECT_EQ(stackTitles(), (QStringList{"A", "D"}));
}

TEST_F(HeldBeneath, APopUpCoveredByAPushIsBackWithItsScreenAndItStaysWhenItCloses) {
    nav->pushViewController(new Probe("D", &log), false);
    settle();
    ASSERT_TRUE(popUp && popUp->isOpen());
    EXPECT_FALSE(popUp->isVisible());
    nav->popViewControllerAnimated(false);
    uitest::flushEvents();
    ASSERT_EQ(stackTitles(), (QStringList{"A", "B", "C"}));
    ASSERT_TRUE(popUp && popUp->isVisible());
    cancel->click();
    uitest::flushEvents();
    EXPECT_TRUE(task);
    EXPECT_EQ(stackTitles(), (QStringList{"A", "B", "C"}));
}

TEST_F(HeldBeneath, ANewerReleasingPushLetsGoOfAScreenNoLongerHeld) {
    submit->click();
    pushFresh();
    ProgressHUD::hide(task->view());  // done, and before the look a turn later another push
    nav->pushViewControllerReleasingBelow(new Probe("E", &log), false);
    settle();
    EXPECT_FALSE(task);
    EXPECT_FALSE(home);
    EXPECT_EQ(stackTitles(), (QStringList{"A", "E"}));
}

// What the held screen shows for its request goes over the window (its own view is out of
// sight) and takes no touches there; its reply's push of a fresh screen happens only where
// it takes the courier off no screen opened since the screen was held.
TEST_F(HeldBeneath, ItsProgressOverlayShowsOverTheWindowAndItsPushWaitsForNoScreenOpenedSince) {
    submit->click();
    uitest::flushEvents();
    pushFresh();
    ASSERT_TRUE(task);
    const auto overlays = window->overlays();
    ASSERT_EQ(overlays.size(), 1);
    auto* hud = qobject_cast<ProgressHUD*>(overlays.first());
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->isVisible());
    EXPECT_TRUE(hud->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(ProgressHUD::isShown(task->view()));

    // The reply: the overlay goes, and the screen asks for a fresh one over D, opened since.
    ProgressHUD::hide(task->view());
    QPointer<Probe> fresh = new Probe("E", &log);
    EXPECT_FALSE(task->askPushReleasingBelow(fresh, true));
    uitest::flushEvents();
    EXPECT_FALSE(fresh);
    EXPECT_FALSE(task);
    EXPECT_EQ(stackTitles(), (QStringList{"A", "D"}));
    EXPECT_TRUE(home && home->isInView());
}

// A pop the app makes by itself (on going to the background) keeps a screen whose request is
// still waited for beneath the new top; with nothing opened since, its reply's push happens.
// A pop-up open there is covered and holds nothing: that screen goes, its pop-up closed.
TEST_F(ScreenOverlays, APopHoldingKeepsAScreenWaitingForItsRequestAndItsPushHappens) {
    pushScreen("B");
    QPointer<Probe> task = pushScreen("C");
    ProgressHUD::show(task->view());
    nav->popViewControllerHolding(true);
    settle();
    EXPECT_EQ(stackTitles(), (QStringList{"A", "C", "B"}));
    EXPECT_FALSE(task->isInView());

    ProgressHUD::hide(task->view());
    EXPECT_TRUE(task->askPushReleasingBelow(new Probe("E", &log), false));
    settle();
    EXPECT_FALSE(task);
    EXPECT_EQ(stackTitles(), (QStringList{"A", "E"}));

    QPointer<Probe> withPopUp = pushScreen("F");
    auto* content = new QWidget;
    content->resize(250, 200);
    QPointer<CustomAlertView> popUp = new CustomAlertView(content, true);
    ASSERT_TRUE(popUp->show(withPopUp->view()));
    nav->popViewControllerHolding(true);
    settle();
    uitest::flushEvents();
    EXPECT_FALSE(popUp);
    EXPECT_FALSE(withPopUp);
    EXPECT_TRUE(window->overlays().isEmpty());
}

// A reply that comes as its screen slides out of the stack (the courier went back): its
// warning is not shown, neither on the leaving screen nor over the one beneath it.
TEST_F(ScreenOverlays, AWarningOfAScreenSlidingOutIsNotShownOverTheScreenBeneath) {
    pushScreen("B");
    QPointer<Probe> leaving = pushScreen("C");
    WarningView* warning = WarningView::install(leaving->view());
    nav->popViewControllerAnimated(true);
    clock->advance(NavigationController::kTransitionMs / 2);
    ASSERT_GT(leaving->view()->x(), 0) << "sliding out";
    warning->showMessage(QStringLiteral("订单已进入配送不能取消"));
    EXPECT_TRUE(window->overlays().isEmpty());
    EXPECT_FALSE(warning->isAnimating());
    settle();
    EXPECT_FALSE(leaving);
    EXPECT_TRUE(window->overlays().isEmpty());
}

// A screen beneath the top says nothing over the screen on top: what comes to it (a warning,
// a toast, the change of the stack its outcome asks for) waits for it, and shows once, in the
// order it came, when it is on top again. One that leaves its stack drops what it kept.
TEST_F(ScreenOverlays, WhatComesToACoveredScreenShowsOnceWhenItIsOnTopAgain) {
    for (const bool leaves : {false, true}) {
        SCOPED_TRACE(leaves ? "it leaves its stack" : "it comes back on top");
        nav->setViewControllers({root});
        settle();
        clock->advance(Toast::kLongMs);
        QPointer<Probe> covered = pushScreen("B");
        WarningView* warning = WarningView::install(covered->view());
        pushScreen("C");
        settle();
        warning->showMessage(QStringLiteral("上传成功"));
        EXPECT_EQ(Toast::show(covered->view(), QStringLiteral("已提交")), nullptr);
        QPointer<Probe> next = new Probe("D", &log);
        EXPECT_FALSE(covered->askPush(next, false));
        EXPECT_FALSE(warning->isAnimating());
        EXPECT_TRUE(window->overlays().isEmpty());
        EXPECT_EQ(stackTitles(), QStringList({"A", "B", "C"}));
        EXPECT_EQ(covered->kept(), QStringList({"a warning", "a toast", "a change of its stack"}));
        ASSERT_TRUE(next) << "it waits with its screen";

        if (leaves) {
            nav->setViewControllers({root});
            settle();
            EXPECT_FALSE(next) << "the screen it brought goes with what was kept";
            EXPECT_TRUE(window->overlays().isEmpty());
            EXPECT_EQ(stackTitles(), QStringList({"A"}));
            continue;
        }
        nav->popViewControllerAnimated(false);
        settle();
        EXPECT_TRUE(covered->kept().isEmpty());
        EXPECT_TRUE(warning->isAnimating());
        EXPECT_EQ(warning->label()->text(), QStringLiteral("上传成功"));
        const auto boxes = AlertController::presentedAlerts(window.get());
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.first()->title(), QStringLiteral("已提交"));
        // Its change last, through its door: the toast stays its time over the next screen.
        EXPECT_EQ(stackTitles(), QStringList({"A", "B", "D"}));
        EXPECT_TRUE(next && next->isInView());
        // Once: nothing of it comes again.
        nav->popViewControllerAnimated(false);
        settle();
        EXPECT_EQ(stackTitles(), QStringList({"A", "B"}));
        EXPECT_TRUE(covered->kept().isEmpty());
    }
}

}  // namespace
