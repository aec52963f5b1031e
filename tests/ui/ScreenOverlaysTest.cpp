// What a screen puts over the window (alerts, sheets, pop-ups, pickers, the photo dialog)
// is the screen's: it goes with the screen, and a stack that lets go of the screen while
// the courier can still act on it keeps the screen beneath until the courier is done.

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
        home = new Probe("D", &log);
        nav->pushViewControllerReleasingBelow(home, true);
        settle();
    }
    QPointer<Probe> task;
    QPointer<Probe> home;
    QPointer<CustomAlertView> popUp;
    QPointer<Button> submit, cancel;
};

TEST_F(HeldBeneath, APopUpOpenAtTheReleasingPushKeepsItsScreenBeneathAndWorking) {
    EXPECT_EQ(stackTitles(), (QStringList{"A", "C", "D"}));
    ASSERT_TRUE(task);
    ASSERT_TRUE(popUp && popUp->isOpen());
    EXPECT_EQ(window->overlays(), QList<QWidget*>{popUp.data()}) << "over the new screen";

    cancel->click();
    uitest::flushEvents();
    EXPECT_FALSE(popUp);
    EXPECT_FALSE(task) << "closed: the screen goes as the push would have let it";
    EXPECT_EQ(stackTitles(), (QStringList{"A", "D"}));
    EXPECT_TRUE(home->view()->isVisible());
}

TEST_F(HeldBeneath, ARequestItsPopUpStartedKeepsTheScreenUntilItsProgressOverlayGoes) {
    submit->click();
    uitest::flushEvents();
    EXPECT_FALSE(popUp);
    ASSERT_TRUE(task) << "its request is still waited for";
    EXPECT_EQ(stackTitles(), (QStringList{"A", "C", "D"}));

    ProgressHUD::hide(task->view());
    uitest::flushEvents();
    EXPECT_FALSE(task);
    EXPECT_EQ(stackTitles(), (QStringList{"A", "D"}));
}

TEST_F(HeldBeneath, AScreenBackOnTopStaysWhenItsPopUpCloses) {
    nav->popViewControllerAnimated(false);
    uitest::flushEvents();
    ASSERT_EQ(stackTitles(), (QStringList{"A", "C"}));
    cancel->click();
    uitest::flushEvents();
    EXPECT_TRUE(task);
    EXPECT_EQ(stackTitles(), (QStringList{"A", "C"}));
}

TEST_F(HeldBeneath, ANewerReleasingPushLetsGoOfAScreenNoLongerHeld) {
    cancel->click();  // closed, and before the look a turn later another push comes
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

// A pop the app makes by itself (on going to the background) keeps a screen whose pop-up is
// open beneath the new top; with nothing opened since, its reply's push happens.
TEST_F(ScreenOverlays, APopHoldingKeepsAScreenWithItsPopUpOpenAndItsPushHappens) {
    pushScreen("B");
    QPointer<Probe> task = pushScreen("C");
    auto* content = new QWidget;
    content->resize(250, 200);
    QPointer<CustomAlertView> popUp = new CustomAlertView(content, true);
    ASSERT_TRUE(popUp->show(task->view()));
    nav->popViewControllerHolding(true);
    settle();
    EXPECT_EQ(stackTitles(), (QStringList{"A", "C", "B"}));
    ASSERT_TRUE(popUp && popUp->isOpen());
    EXPECT_FALSE(task->isInView());

    popUp->close([&] { ProgressHUD::show(task->view()); });
    uitest::flushEvents();
    ASSERT_TRUE(task) << "its request is waited for";
    ProgressHUD::hide(task->view());
    EXPECT_TRUE(task->askPushReleasingBelow(new Probe("E", &log), false));
    settle();
    EXPECT_FALSE(task);
    EXPECT_EQ(stackTitles(), (QStringList{"A", "E"}));
}

// A reply that comes as its screen slides out of the stack (the courier went back): what the
// courier should learn of it, a refusal, shows over the window where it would on the screen
// at rest, for its whole time, though the screen goes meanwhile.
TEST_F(ScreenOverlays, AWarningOfAScreenSlidingOutShowsOverTheWindowForItsTime) {
    pushScreen("B");
    QPointer<Probe> leaving = pushScreen("C");
    WarningView* warning = WarningView::install(leaving->view());
    const QPoint atRest = warning->pos();
    nav->popViewControllerAnimated(true);
    clock->advance(NavigationController::kTransitionMs / 2);
    ASSERT_GT(leaving->view()->x(), 0) << "sliding out";
    warning->showMessage(QStringLiteral("订单已进入配送不能取消"));

    const auto overlays = window->overlays();
    ASSERT_EQ(overlays.size(), 1);
    QPointer<QWidget> cover = overlays.first();
    auto* copy = cover->findChild<WarningView*>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->mapTo(window.get(), QPoint(0, 0)), atRest);
    EXPECT_EQ(copy->label()->text(), QStringLiteral("订单已进入配送不能取消"));
    settle();
    EXPECT_FALSE(leaving);
    EXPECT_TRUE(cover && cover->isVisible()) << "it finishes its time";
    clock->advance(WarningView::kAnimationMs);
    uitest::flushEvents();
    EXPECT_FALSE(cover);
    EXPECT_TRUE(window->overlays().isEmpty());
}

}  // namespace
