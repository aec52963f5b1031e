#pragma once
// A navigation stack: screens pushed on top of each other, a navigation bar showing the
// top one's title and buttons, and a back button on every screen but the root.
//
// Transitions: an animated push or pop takes 0.35 s on the shared platform::Clock; the
// will-appear/will-disappear hooks run at once, did-appear/did-disappear when it ends.
// A non-animated change calls all four at once. A change requested while a transition
// is running first finishes that transition. Appearance hooks run only while the stack
// itself is in view (in a window that has been made visible); a stack that is not yet in
// view just records the change, and its top screen appears with it.
//
// Ownership: pushing (or setViewControllers) adopts a controller that has no QObject
// parent: the stack becomes its parent and destroys it once it has left the stack (after
// the transition, through the event loop, unless it was put back meanwhile). A controller
// that has another parent is borrowed: when it leaves, its view is detached and kept, and
// it can be pushed again later with its state (e.g. the home screen's notice page).
// A screen that leaves the stack closes what it has open over the window (PhoneWindow); a
// screen beneath the top has it covered until it is on top again.
//
// Every screen's root view fills the whole stack (375 x 667); the bar, when shown, lies
// over its top 64 points, so content starts at y 64 as on a phone with a translucent bar.

#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

namespace platform::ui {

class NavigationBar;
class Relay;

class NavigationController : public ViewController {
    Q_OBJECT
  public:
    static constexpr int kTransitionMs = 350;

    explicit NavigationController(ViewController* root = nullptr, QObject* parent = nullptr);
    ~NavigationController() override;

    // ---- Changing the stack
    // A screen asks for every change through its door (ViewController::askPush and the
    // others, which name the asking screen); the methods here are the stack owner's: the
    // application delegate that builds the stack, a drive script or a test acting as the
    // courier's tap. No code of a screen calls them (tests/ui checks the sources).

    void pushViewController(ViewController* controller, bool animated);
    // Pushes `controller` and lets go of the screens between the root and it that nobody
    // can go back to any more: the root and the screens in `keep` stay beneath it, every
    // other one leaves the stack (after the transition, as if popped) and, when the stack
    // owns it, is destroyed with its observers, timers, requests and pictures.
    // A screen the courier may still act on or wait for (isHeld: something of it open over
    // the window, its progress overlay, an outcome still to show) stays beneath until the
    // courier is done with it: once nothing holds it, it leaves the stack as the others did,
    // unless it has come back on top. The same rule keeps it at every later push or holding
    // pop. When the session ends (platform::Session) the screens held so are let go at once.
    void pushViewControllerReleasingBelow(ViewController* controller, bool animated,
                                          const QList<ViewController*>& keep = {});
    // Pops one level like popViewControllerAnimated, but a top screen that is held (as a
    // releasing push decides) stays in the stack, beneath the new top (for a pop the app
    // makes by itself, such as on going to the background).
    ViewController* popViewControllerHolding(bool animated);
    // Whether `widget` is in a screen that a stack keeps beneath newer ones for what it
    // shows. Its progress overlay goes over the window, since its own view is out of sight;
    // the stack moves it there when it holds the screen, and back onto its view when it is
    // on top again.
    static bool isHeldBeneath(const QWidget* widget);
    // Whether `widget` is in a screen of a stack that is not shown there: beneath the top
    // (covered by a newer screen, held or not) or gone from it (popped, sliding out, let go).
    // What such a screen shows over the window waits, covered, until it is on top again
    // (PhoneWindow); its warnings and toasts wait for it too (keepWhileOutOfSight).
    static bool isOutOfSight(const QWidget* widget);
    // What a screen shows outside its pop-ups (a warning, a toast): false when `show` is to run
    // now (the screen of `widget` is on top of its stack, or in none). Else true: a screen
    // beneath the top keeps it until it is on top again (ViewController, "What comes to a
    // covered screen"); one gone from its stack drops it (logged). `what` names it in the log.
    // `key`: the message, so that the same one kept again is shown once.
    static bool keepWhileOutOfSight(const QWidget* widget, const QString& what,
                                    std::function<void()> show, const QString& key = QString());
    // Returns the controller popped (destroyed later when the stack owns it), or null
    // when only the root is left.
    ViewController* popViewControllerAnimated(bool animated);
    QList<ViewController*> popToRootViewControllerAnimated(bool animated);
    // Pops everything above `controller`; nothing when it is not in the stack.
    QList<ViewController*> popToViewController(ViewController* controller, bool animated);
    void setViewControllers(const QList<ViewController*>& controllers, bool animated = false);

    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;

    NavigationBar* navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    bool isTransitioning() const { return transition_ != nullptr; }
    // Completes a running transition at once (its did-hooks run now).
    void finishTransition();

  signals:
    // After a change of the top screen has completed.
    void didShowViewController(platform::ui::ViewController* controller);

  protected:
    void loadView() override;
    QList<ViewController*> childViewControllersForAppearance() const override;

  private:
    friend class ViewController;  // its door is the only way a screen changes the stack
    // The door's one place: carries out the change `asking` (a screen, or a page of one)
    // asks for, unless refusalFor says no. `screen`: the screen to push or pop to; `screens`:
    // the screens to keep (releasing push) or the new stack (Replace). A refused change is
    // logged and leaves the stack as it is; a parentless screen it brought is deleted.
    bool change(const ViewController* asking, StackChange change, ViewController* screen,
                const QList<ViewController*>& screens, bool animated);
    // Deletes the parentless screens a refused push or replacement brought (none in `stack`).
    static void dropGiven(StackChange change, ViewController* screen,
                          const QList<ViewController*>& screens,
                          const QList<ViewController*>& stack);
    struct Transition;
    // Pushes `controller` onto `beneath`, which becomes the rest of the stack.
    void push(ViewController* controller, QList<ViewController*> beneath, bool animated);
    void changeStack(QList<ViewController*> next, bool animated, bool isPush);
    void adopt(ViewController* controller);
    void release(ViewController* controller);
    void attachView(ViewController* controller);
    void layoutChildren();
    void updateBar();
    void frame();
    void complete();
    void pruneDestroyed();
    void purgeReleased();
    // The one rule for what keeps a screen beneath newer ones: whether the courier may still
    // act on or wait for what `controller` shows: something of it open over the window, a
    // progress overlay on its view, or an outcome it (or a page of it) still has to show.
    static bool isHeld(ViewController* controller);
    void hold(ViewController* controller, const QList<ViewController*>& before);
    // The screen of this stack that is `screen` or hosts it; null when none.
    ViewController* memberOf(const ViewController* screen) const;
    // Why the change `asking` asks for must not happen (a line for the log); null when it may.
    // Only the screen on top changes the stack. A screen beneath it changes nothing above
    // it, with three exceptions: an addition (StackChange::Add), which puts the screen of an
    // outcome the courier waits for on top and removes nothing, whoever asks in the stack; a
    // screen held beneath with no screen opened since it was held (the screens above it were
    // there when the courier worked its pop-up over them) pushes as if on top; and the pop
    // the app makes by itself on going to the background (StackChange::PopHolding) is asked
    // by a container beneath the screen it pops, which may ask it unless it is held there
    // itself. A screen no longer in the stack changes nothing, not even by an addition.
    const char* refusalFor(const ViewController* asking, StackChange change) const;
    // Whether the change refused now waits for `asking`'s screen to be on top again: it is
    // beneath the top, not held there, and asks for more than an addition.
    bool waitsForTop(const ViewController* asking, StackChange change) const;
    // Keeps the change with the screen of `asking` (see waitsForTop): asked again through the
    // door once the screen is on top; the screens it brought are deleted if it never is.
    void keepChange(const ViewController* asking, StackChange change, ViewController* screen,
                    const QList<ViewController*>& screens, bool animated);
    // The stack and the screen of it whose view holds `widget` (nulls when none).
    static std::pair<NavigationController*, ViewController*> placeOf(const QWidget* widget);
    // Puts each screen's progress overlays where they belong now (ProgressHUD::place).
    void placeProgress();
    // Covers what the screens beneath the top show over the window, and shows again what
    // the top one's had covered (PhoneWindow::coverOverlaysOf).
    void coverBeneathTop();
    // Lets go of the screens kept beneath for what they showed, once they are no longer held.
    void releaseHeldBack();
    void queueHeldBackCheck();
    void watchHeldBack();
    // The session ended (platform::Session): the screens held beneath waited for what their
    // session started, which ends with it (its replies are dropped). They leave the stack
    // whatever holds them, and what they had open over the window closes.
    void letGoOfHeldBack();

    QList<QPointer<ViewController>> stack_;
    QList<QPointer<ViewController>> released_;
    struct Held {
        QPointer<ViewController> screen;
        QList<QPointer<ViewController>> before;  // the stack when it was held
    };
    QList<Held> heldBack_;  // to let go of once no longer held
    bool heldBackCheckQueued_ = false;
    // What the screens, their pages and views and the window tell the stack comes through
    // these; they go first in the destructor (our screens' views go after our own part).
    std::unique_ptr<Relay> heldBackMayChange_;
    std::unique_ptr<Relay> screenDestroyed_;
    NavigationBar* bar_ = nullptr;
    bool barHidden_ = false;
    std::unique_ptr<Transition> transition_;
};

}  // namespace platform::ui
