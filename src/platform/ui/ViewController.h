#pragma once
// A screen: a controller that owns one root view, created when first needed.
//
// Life cycle, as on a phone:
//   viewDidLoad      once, when view() is first asked for (before any appearance); again
//                    only if something else destroyed the view (containers never do);
//   viewWillAppear   each time the screen is about to come into view: when pushed, when
//                    the screen above it is popped, when it becomes the window's root;
//   viewDidAppear    when that transition has finished (0.35 s later when animated);
//   viewWillDisappear / viewDidDisappear  likewise when it leaves the view.
// Containers (NavigationController, PhoneWindow) drive these through
// beginAppearanceTransition/endAppearanceTransition, which call each hook exactly once
// per transition. A screen's hooks need not call the base versions.
//
// Ownership: a controller is a QObject. Whoever is its QObject parent owns it. A
// navigation stack or a window adopts a parentless controller given to it (and destroys
// it when it leaves); a controller that already has a parent is only borrowed and
// survives being popped (the home screen keeps its notice page this way). A screen that takes
// itself from its stack's ownership when it leaves, to handle the replies it still waits for,
// is deleted when the session ends (platform::Session), since those replies are dropped then.
// The root view belongs to the controller and is destroyed with it.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace platform::ui {

class NavigationController;
class NavigationItem;

// A change of a navigation stack, as a screen asks for it through its door.
enum class StackChange {
    Push,
    PushReleasingBelow,
    Add,
    Pop,
    PopHolding,
    PopToRoot,
    PopTo,
    Replace
};

class ViewController : public QObject {
    Q_OBJECT
  public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // The root view; loads it (loadView, then viewDidLoad) on first use.
    QWidget* view();
    bool isViewLoaded() const;
    void loadViewIfNeeded() { view(); }

    QString title() const { return title_; }
    void setTitle(const QString& title);
    NavigationItem* navigationItem();

    // The navigation stack this controller is in (directly or through a parent controller).
    NavigationController* navigationController() const;
    ViewController* parentViewController() const { return parentController_; }

    Appearance appearance() const { return appearance_; }
    // In view: its last appearance transition brought it in (did-appear may still be pending).
    bool isInView() const {
        return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared;
    }

    // ---- The one door into the navigation stack
    // Every change of the stack a screen (or a page of it) asks for, for a tap or for its own
    // work (a reply, a timer, a notification, a pop-up's button), goes through these. They
    // name this screen as the one asking, and its stack decides
    // (NavigationController::refusalFor): only the screen on top changes the stack. A screen
    // that is not changes nothing above it. A screen beneath newer ones (and not held there
    // beneath a fresh home screen) keeps the change it asks for until it is on top again, and
    // asks it then (see "What comes to a covered screen" below); one popped, sliding out, let
    // go or held beneath a screen opened since changes nothing: the request is logged and
    // dropped, and a parentless screen it brought is deleted. The one exception is an
    // addition (askAdd): a screen still in the stack, on top or not, may add on top the
    // screen of an outcome the courier waits for; it removes, replaces and lets go of
    // nothing. Each returns whether the stack changed as asked. As UINavigationController's
    // push and pop methods do:
    //   askPush                 pushes `next` (the stack adopts it when parentless);
    //   askPushReleasingBelow   pushes `next` and lets go of the screens beneath but the
    //                           root, `keep` and the held ones (pushViewControllerReleasingBelow);
    //   askAdd                  pushes `next` over whatever is on top, whoever asks in the
    //                           stack: only for what the courier waits for wherever he is (the
    //                           task screen of a grab won, the sign-in screen of a dead
    //                           session, the unfinished orders on a return or at sign-in);
    //                           a source check keeps its callers to these;
    //   askPop, askPopToRoot, askPopTo  pop the top screen, all but the root, all above `screen`;
    //   askPopHolding           pops the top screen, keeping it beneath when held: a pop the
    //                           app makes by itself on going to the background, which a
    //                           container beneath the top asks for;
    //   askSetStack             replaces the stack by `screens`.
    bool askPush(ViewController* next, bool animated = true);
    bool askPushReleasingBelow(ViewController* next, bool animated = true,
                               const QList<ViewController*>& keep = {});
    bool askAdd(ViewController* next, bool animated = true);
    bool askPop(bool animated = true);
    bool askPopHolding(bool animated = true);
    bool askPopToRoot(bool animated = true);
    bool askPopTo(ViewController* screen, bool animated = true);
    bool askSetStack(const QList<ViewController*>& screens, bool animated = false);

    // Called by containers. Each call of begin is matched by one call of end; a begin that
    // does not change anything (appear while already in view) calls no hook.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // The controller whose root view `view` is, if any.
    static ViewController* fromView(const QWidget* view);

    // Whether the screen still has an outcome to show the courier for something it started
    // (a request whose watchdog runs): a stack that keeps the screen beneath newer ones for
    // what it shows keeps it meanwhile. pendingOutcomeChanged() tells when that may change.
    virtual bool hasPendingOutcome() const { return false; }

    // ---- What comes to a covered screen
    // What a screen shows or does for its own work while newer screens of its stack cover it
    // (a warning, a toast, the change of the stack its outcome asks for) is not shown over
    // them: the screen keeps it, in the order it came, and it runs once, when the screen is on
    // top again (after its appearance has ended). What its pop-ups and alerts show waits
    // covered with them (PhoneWindow). A screen that leaves its stack, or whose session ends,
    // drops what it kept (logged). NavigationController::keepWhileOutOfSight decides for a
    // widget of a screen; the door for the changes it asks for.
    // What it keeps now, in order (a word for each, for the log and tests); at most kKeptMax,
    // the oldest dropped first.
    QStringList kept() const;
    static constexpr int kKeptMax = 32;

  signals:
    void titleChanged(const QString& title);
    void pendingOutcomeChanged();

  protected:
    // Creates the root view. The default makes a white 375 x 667 View; override to build
    // another kind of view and hand it to setView().
    virtual void loadView();
    void setView(QWidget* view);

    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }
    // The application came back to the foreground while this screen is shown (on top of its
    // stack, or in none): what it shows of the service may have changed meanwhile. A screen
    // that shows a record of the service reads it again here (and in viewWillAppear when it
    // is shown again after being covered).
    virtual void applicationWillEnterForeground() {}

    // Children that appear and disappear with this controller (a container's visible child).
    virtual QList<ViewController*> childViewControllersForAppearance() const { return {}; }

  private:
    friend class NavigationController;
    friend class PhoneWindow;
    // The stack this screen, or the screen it is a page of, is in; null when none.
    NavigationController* askedStack() const;
    // Through the door: hands the change to the stack, or logs and drops it without one.
    bool ask(StackChange change, ViewController* screen, const QList<ViewController*>& screens,
             bool animated);
    void setParentViewController(ViewController* parent) { parentController_ = parent; }
    struct Kept {
        QString what;
        std::function<void()> show;
        std::function<void()> drop;  // when it will never show (may be empty)
        // The same message kept again replaces the earlier one (never logged: it may hold
        // the service's words); empty: never replaced.
        QString key;
    };
    // Keeps `kept` until the screen is on top again.
    void keep(Kept kept);
    // On top again: runs what it kept, in order (what covers it again meanwhile is kept anew).
    void showKept();
    void dropKept(const char* why);

    QPointer<QWidget> view_;
    bool loading_ = false;
    QString title_;
    NavigationItem* navigationItem_ = nullptr;
    QPointer<ViewController> parentController_;
    bool wasStacked_ = false;  // a screen of a navigation stack once: it never asks as a page
    Appearance appearance_ = Appearance::Disappeared;
    bool transitionAnimated_ = false;
    QList<QPointer<ViewController>> transitionChildren_;
    QList<Kept> kept_;
};

}  // namespace platform::ui
