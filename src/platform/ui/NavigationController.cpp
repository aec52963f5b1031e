/*
 * Keeps a stack of ViewController screens inside one root view, with a NavigationBar on top. Push,
 * pop, pop-to and setViewControllers all build the new list and hand it to changeStack().
 * changeStack() adopts the screens, releases those that left and runs the appearance calls, then
 * either completes at once or slides the views over kTransitionMs. A screen beneath the top that
 * still has work outstanding can be held back in heldBack_ rather than removed; releaseHeldBack()
 * drops it once isHeld() turns false, and letGoOfHeldBack() drops all held screens when the
 * session ends. change() is the gate for requests from screens: it refuses them, keeps them until
 * the asker is on top, or performs them.
 */
#include "platform/ui/NavigationController.h"

#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/net/Session.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Relay.h"
#include "platform/ui/View.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// The stack's root view: keeps its children filling it.
class StackView : public View {
  public:
    // Set by loadView(), so the controller re-lays its children whenever the root view is resized.
    std::function<void()> onResize;

  protected:
    void resizeEvent(QResizeEvent* event) override {
        View::resizeEvent(event);
        if (onResize) onResize();
    }
};

// Cubic ease-out, fast first and slow last: t 0.5 gives 1 − 0.125 = 0.875.
qreal easeOut(qreal t) { return 1 - std::pow(1 - t, 3); }

}  // namespace

// State of one stack change from changeStack() to complete(): the outgoing and incoming tops as
// guarded pointers, the direction, whether appearance calls were begun, the start time, and the
// frame and end timers.
struct NavigationController::Transition {
    QPointer<ViewController> from, to;
    bool isPush = true;
    bool onScreen = false;
    qint64 startMs = 0;
    Timer frames;
    Timer end;
};

// One relay queues a held-back check and the other prunes destroyed screens from the lists; both
// are reset first in the destructor.
NavigationController::NavigationController(ViewController* root, QObject* parent)
    : ViewController(parent),
      heldBackMayChange_(std::make_unique<Relay>([this] { queueHeldBackCheck(); })),
      screenDestroyed_(std::make_unique<Relay>([this] { pruneDestroyed(); })) {
    if (root) setViewControllers({root});
    // When the session ends, every screen held beneath the top leaves the stack at once.
    connect(&Session::shared(), &Session::ended, this, [this] { letGoOfHeldBack(); });
}

NavigationController::~NavigationController() {
    // From here on nothing told reaches us: our view goes after this part of us, and with it
    // the views of our screens and what they show (a held screen's progress overlay).
    heldBackMayChange_.reset();
    screenDestroyed_.reset();
    transition_.reset();
    // Borrowed screens keep their views: take them out before our view goes.
    for (const auto& c : stack_ + released_)
        if (c && c->parent() != this) release(c);
}

// stack_ holds guarded pointers, so a screen deleted elsewhere drops out of this list even before
// pruneDestroyed() runs.
QList<ViewController*> NavigationController::viewControllers() const {
    QList<ViewController*> out;
    for (const auto& c : stack_)
        if (c) out << c.data();
    return out;
}

ViewController* NavigationController::topViewController() const {
    const auto list = viewControllers();
    return list.isEmpty() ? nullptr : list.last();
}

QList<ViewController*> NavigationController::childViewControllersForAppearance() const {
    if (ViewController* top = topViewController()) return {top};
    return {};
}

NavigationBar* NavigationController::navigationBar() {
    loadViewIfNeeded();
    return bar_;
}

// The animated flag is ignored and the bar shows or hides at once; the flag is remembered, so a
// bar made later by loadView() starts in that state.
void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    Q_UNUSED(animated);
    barHidden_ = hidden;
    if (bar_) bar_->setVisible(!hidden);
}

// Builds the root view lazily as a 375 by 667 white StackView with the bar as a child, then
// attaches the current top if the stack was filled before the view existed.
void NavigationController::loadView() {
    auto* root = new StackView;
    root->setBackgroundColor(Qt::white);
    root->resize(375, 667);
    setView(root);
    bar_ = new NavigationBar(root);
    bar_->setVisible(!barHidden_);
    root->onResize = [this] { layoutChildren(); };
    if (ViewController* top = topViewController()) attachView(top);
    updateBar();
    layoutChildren();
}

void NavigationController::layoutChildren() {
    QWidget* root = isViewLoaded() ? view() : nullptr;
    if (!root) return;
    // While a transition runs, frame() owns the screens' positions, so only the bar is placed.
    if (!transition_) {
        for (ViewController* c : viewControllers())
            if (c->isViewLoaded() && c->view()->parentWidget() == root)
                c->view()->setGeometry(root->rect());
    }
    if (bar_) {
        bar_->setGeometry(0, 0, root->width(), NavigationBar::kHeight);
        bar_->raise();
    }
}

void NavigationController::attachView(ViewController* controller) {
    QWidget* root = view();
    QWidget* child = controller->view();
    if (child->parentWidget() != root) child->setParent(root);
    child->setGeometry(root->rect());
    child->show();
    if (bar_) bar_->raise();
}

void NavigationController::updateBar() {
    if (!bar_) return;
    const auto list = viewControllers();
    // The back title comes from the screen just below the top; with [A, B, C] it is B's
    // backButtonTitle. A one-screen stack passes a null title, which shows no back button.
    ViewController* top = list.isEmpty() ? nullptr : list.last();
    if (!top) {
        bar_->show(nullptr, QString(), QString(), {});
        return;
    }
    QString backTitle;  // null: no back button
    if (list.size() > 1) backTitle = list[list.size() - 2]->navigationItem()->backButtonTitle();
    // The back action holds a guarded pointer, so a click after this controller is gone does
    // nothing.
    QPointer<NavigationController> self(this);
    bar_->show(top->navigationItem(), top->title(), backTitle, [self] {
        if (self) self->popViewControllerAnimated(true);
    });
    bar_->raise();
}

void NavigationController::pushViewController(ViewController* controller, bool animated) {
    push(controller, viewControllers(), animated);
}

void NavigationController::pushViewControllerReleasingBelow(ViewController* controller,
                                                            bool animated,
                                                            const QList<ViewController*>& keep) {
    const auto list = viewControllers();
    QList<ViewController*> beneath;
    // The root and screens named in keep stay. Any other screen stays only while isHeld() is true,
    // and it is then recorded as held back so a later check can drop it; the rest are released by
    // changeStack(). With [R, A, B], an empty keep, A held and B not, N goes onto [R, A].
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i == 0 || keep.contains(list[i])) {
            beneath << list[i];
        } else if (isHeld(list[i])) {
            beneath << list[i];
            hold(list[i], list);
        }
    }
    push(controller, beneath, animated);
    // Connects the signals that may end a hold, so the held-back check runs again when they fire.
    watchHeldBack();
}

// Deletes screens handed in with a request the stack did not take, for pushes, adds and replaces
// only. A screen is deleted only when it has no QObject parent, is not in `stack`, and is not
// itself a NavigationController.
void NavigationController::dropGiven(StackChange change, ViewController* screen,
                                     const QList<ViewController*>& screens,
                                     const QList<ViewController*>& stack) {
    QList<ViewController*> given;
    if (change == StackChange::Push || change == StackChange::PushReleasingBelow ||
        change == StackChange::Add)
        given << screen;
    if (change == StackChange::Replace) given = screens;
    for (ViewController* c : given)
        if (c && !c->parent() && !stack.contains(c) && !qobject_cast<NavigationController*>(c))
            delete c;
}

bool NavigationController::change(const ViewController* asking, StackChange change,
                                  ViewController* screen, const QList<ViewController*>& screens,
                                  bool animated) {
    // A refused request either waits on the asking screen until that screen is on top again, or is
    // logged and its given screens dropped.
    if (const char* refusal = refusalFor(asking, change)) {
        if (waitsForTop(asking, change)) {
            keepChange(asking, change, screen, screens, animated);
            return false;
        }
        Log::line(QStringLiteral("NavigationController: ") + QLatin1String(refusal));
        // The stack takes none of the screens it was given: a parentless one would be lost.
        dropGiven(change, screen, screens, viewControllers());
        queueHeldBackCheck();  // the asking screen may be one that goes once nothing holds it
        return false;
    }
    // An add from a screen beneath the top is allowed, but it is logged.
    if (change == StackChange::Add && memberOf(asking) != topViewController())
        Log::line(QStringLiteral(
            "NavigationController: a screen beneath the top adds over it what the courier "
            "waits for"));
    switch (change) {
        case StackChange::Push:
        case StackChange::PushReleasingBelow:
        case StackChange::Add:
            // A null, self or already stacked screen goes to push(), which rejects it (logging the
            // duplicate case); the request then reports failure.
            if (!screen || screen == this || viewControllers().contains(screen)) {
                push(screen, viewControllers(), animated);  // says why in the log
                return false;
            }
            if (change != StackChange::PushReleasingBelow)
                pushViewController(screen, animated);
            else
                pushViewControllerReleasingBelow(screen, animated, screens);
            return true;
        case StackChange::Pop:
            return popViewControllerAnimated(animated) != nullptr;
        case StackChange::PopHolding:
            return popViewControllerHolding(animated) != nullptr;
        case StackChange::PopToRoot:
            return !popToRootViewControllerAnimated(animated).isEmpty();
        case StackChange::PopTo:
            return !popToViewController(screen, animated).isEmpty();
        // Replace always reports success, even for a list that leaves the stack unchanged or
        // empty.
        case StackChange::Replace:
            setViewControllers(screens, animated);
            return true;
    }
    return false;
}

// A top screen that isHeld() moves one place down instead of leaving, so the screen it covered
// shows again while it finishes: [R, A, B] with B held becomes [R, B, A]. With fewer than three
// screens, or a top that is not held, this is a plain pop.
ViewController* NavigationController::popViewControllerHolding(bool animated) {
    auto list = viewControllers();
    // The root stays the root: beneath it there is no place to hold a screen.
    if (list.size() < 3 || !isHeld(list.last())) return popViewControllerAnimated(animated);
    const auto before = list;
    ViewController* top = list.takeLast();
    list.insert(list.size() - 1, top);
    // The hold records the stack from before the move, so refusalFor() can later tell which
    // screens were opened above the held screen since then.
    hold(top, before);
    changeStack(list, animated, false);
    watchHeldBack();
    return top;
}

void NavigationController::hold(ViewController* controller, const QList<ViewController*>& before) {
    for (const Held& h : heldBack_)
        if (h.screen == controller) return;  // held since earlier: what came since then counts
    Held held{controller, {}};
    for (ViewController* c : before) held.before << c;
    heldBack_ << held;
}

// Walks up the QObject parents of the asker to the first ViewController in the stack, so a page
// owned by a stacked screen speaks for that screen. The walk stops with null at a screen that was
// stacked once and no longer is.
ViewController* NavigationController::memberOf(const ViewController* screen) const {
    const auto list = viewControllers();
    for (const QObject* o = screen; o; o = o->parent()) {
        auto* c = qobject_cast<ViewController*>(const_cast<QObject*>(o));
        if (!c) continue;
        if (list.contains(c)) return c;
        // A screen of its own that has left (the home screen's notice page, popped), not a
        // page of the screen that keeps it.
        if (c->wasStacked_) return nullptr;
    }
    return nullptr;
}

// Returns null when the change may go ahead, or else the reason to log. The top may do anything,
// and any member may add. A screen beneath that is not held may only pop-holding, never push or
// pop. A held screen may push only while nothing above it is new since its hold, and may not pop
// in any way.
const char* NavigationController::refusalFor(const ViewController* asking,
                                             StackChange change) const {
    ViewController* screen = memberOf(asking);
    // Popped, sliding out or let go: what it asks for would change screens it knows nothing of.
    if (!screen) return "a screen no longer in the stack changes nothing in it";
    const auto list = viewControllers();
    if (screen == list.last()) return nullptr;
    // Beneath the top, held there or not: it adds on top, and removes nothing.
    if (change == StackChange::Add) return nullptr;
    const auto held = std::find_if(heldBack_.cbegin(), heldBack_.cend(),
                                   [screen](const Held& h) { return h.screen == screen; });
    const bool isHeldBack = held != heldBack_.cend();
    if (change == StackChange::PopHolding)
        return isHeldBack ? "a screen held beneath pops nothing over it" : nullptr;
    const bool isPush = change == StackChange::Push || change == StackChange::PushReleasingBelow;
    if (!isHeldBack)
        return isPush ? "a screen beneath the top pushes nothing over it"
                      : "a screen beneath the top pops nothing over it";
    // If B is held with before [R, A, B] and sits in [R, B, A], then A above it is in before and B
    // may push. Once C makes the stack [R, B, A, C], C is not in before, so B's push is refused.
    const bool openedSince =
        std::any_of(list.cbegin() + list.indexOf(screen) + 1, list.cend(),
                    [&](ViewController* above) { return !held->before.contains(above); });
    if (isPush && !openedSince) return nullptr;
    return isPush ? "a screen held beneath pushes nothing over a screen opened since; it goes"
                  : "a screen held beneath pops nothing over it; it goes";
}

// Only a refused push or pop from a stacked screen beneath the top that is not held waits; adds,
// pop-holding, held screens and screens outside the stack never wait.
bool NavigationController::waitsForTop(const ViewController* asking, StackChange change) const {
    ViewController* screen = memberOf(asking);
    if (!screen || screen == topViewController()) return false;
    if (change == StackChange::Add || change == StackChange::PopHolding) return false;
    return std::none_of(heldBack_.cbegin(), heldBack_.cend(),
                        [screen](const Held& h) { return h.screen == screen; });
}

void NavigationController::keepChange(const ViewController* asking, StackChange change,
                                      ViewController* screen, const QList<ViewController*>& screens,
                                      bool animated) {
    // The screens it brings wait with it; a parentless one goes if the change is never made.
    struct Given {
        StackChange change;
        QPointer<ViewController> screen;
        QList<QPointer<ViewController>> screens;
        QList<ViewController*> now() const {
            QList<ViewController*> out;
            for (const auto& c : screens)
                if (c) out << c.data();
            return out;
        }
        void drop() const { dropGiven(change, screen, now(), {}); }
    };
    // The screens travel as guarded pointers, so one deleted while waiting is left out when the
    // change is finally asked for.
    auto given = std::make_shared<Given>(Given{change, screen, {}});
    for (ViewController* c : screens) given->screens << c;
    QPointer<ViewController> who(const_cast<ViewController*>(asking));
    ViewController::Kept kept;
    kept.what = QStringLiteral("a change of its stack");
    // When shown, the request is asked again from the same screen; if that screen is gone, the
    // screens brought with it are dropped instead.
    kept.show = [who, given, animated] {
        if (!who) return given->drop();
        who->ask(given->change, given->screen, given->now(), animated);
    };
    kept.drop = [given] { given->drop(); };
    memberOf(asking)->keep(std::move(kept));
}

// Returns true when the caller must not show `what` now. Beneath the top of a stack, `show` is
// kept on the screen until it is on top again. For a screen that has left its stack, it is dropped
// with a log line. Returns false when it may show at once, including for widgets outside any
// stack.
bool NavigationController::keepWhileOutOfSight(const QWidget* widget, const QString& what,
                                               std::function<void()> show, const QString& key) {
    const auto [nav, screen] = placeOf(widget);
    if (nav) {
        if (screen == nav->topViewController()) return false;
        screen->keep({what, std::move(show), {}, key});
        return true;
    }
    if (!isOutOfSight(widget)) return false;
    // Gone from its stack: it will not be on top again.
    Log::line(what + QStringLiteral(": its screen has left its stack; dropped"));
    return true;
}

// Walks up the widget's parents to the first view whose screen has a NavigationController as its
// parent view controller, and returns that pair.
std::pair<NavigationController*, ViewController*> NavigationController::placeOf(
    const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        ViewController* screen = ViewController::fromView(w);
        if (auto* nav = screen ? qobject_cast<NavigationController*>(screen->parentViewController())
                               : nullptr)
            return {nav, screen};
    }
    return {nullptr, nullptr};
}

bool NavigationController::isHeldBeneath(const QWidget* widget) {
    const auto [nav, screen] = placeOf(widget);
    if (!nav || screen == nav->topViewController()) return false;
    const ViewController* held = screen;
    return std::any_of(nav->heldBack_.cbegin(), nav->heldBack_.cend(),
                       [held](const Held& h) { return h.screen == held; });
}

// Out of sight means beneath the top of its stack, or belonging to a screen that was stacked once
// and now has no parent view controller.
bool NavigationController::isOutOfSight(const QWidget* widget) {
    const auto [nav, screen] = placeOf(widget);
    if (nav) return screen != nav->topViewController();
    // A screen of a stack once that has left it (its view waits to go, or is kept).
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (ViewController* c = ViewController::fromView(w); c && c->wasStacked_)
            return !c->parentViewController();
    return false;
}

// Through PhoneWindow, marks overlays of every screen beneath the top as covered and the top's as
// not.
void NavigationController::coverBeneathTop() {
    ViewController* top = topViewController();
    for (ViewController* c : viewControllers())
        if (c != top) PhoneWindow::coverOverlaysOf(c, true);
    if (top) PhoneWindow::coverOverlaysOf(top, false);
}

void NavigationController::placeProgress() {
    for (ViewController* c : viewControllers())
        if (c->isViewLoaded()) ProgressHUD::placeAll(c->view());
}

// A screen is held in any of these cases: it has window overlays, it or any ViewController below
// it in the QObject tree has a pending outcome, or its loaded view contains a ProgressHUD that is
// not hidden. An unloaded view counts as having no HUD.
bool NavigationController::isHeld(ViewController* controller) {
    if (!PhoneWindow::overlaysOf(controller).isEmpty()) return true;
    if (controller->hasPendingOutcome()) return true;
    const auto pages = controller->findChildren<ViewController*>();
    if (std::any_of(pages.begin(), pages.end(),
                    [](ViewController* page) { return page->hasPendingOutcome(); }))
        return true;
    if (!controller->isViewLoaded()) return false;
    const auto huds = controller->view()->findChildren<ProgressHUD*>();
    return std::any_of(huds.begin(), huds.end(), [](QWidget* hud) { return !hud->isHidden(); });
}

// Coalesces any number of triggers into one releaseHeldBack() on a later event-loop turn; nothing
// is queued while no screen is held.
void NavigationController::queueHeldBackCheck() {
    if (heldBackCheckQueued_ || heldBack_.isEmpty()) return;
    heldBackCheckQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            heldBackCheckQueued_ = false;
            releaseHeldBack();
        },
        Qt::QueuedConnection);
}

void NavigationController::releaseHeldBack() {
    heldBack_.removeIf([](const Held& h) { return h.screen.isNull(); });
    if (heldBack_.isEmpty() || transition_) return;  // complete() looks again
    const auto list = viewControllers();
    QList<ViewController*> next = list;
    // heldBack_ is emptied and refilled only with screens still held, so screens popped meanwhile
    // or back on top lose their hold here.
    for (const Held& h : std::exchange(heldBack_, {})) {
        ViewController* c = h.screen;
        // Popped meanwhile, or back on top: nothing to let go of.
        if (!c || !list.contains(c) || c == list.last()) continue;
        if (isHeld(c))
            heldBack_ << h;
        else
            next.removeAll(c);
    }
    // All drops go into one changeStack() without animation, and only when something was dropped.
    if (next.size() != list.size()) changeStack(next, false, false);
    watchHeldBack();
}

// Unlike releaseHeldBack(), this drops every held screen beneath the top without asking isHeld()
// and without waiting for a transition.
void NavigationController::letGoOfHeldBack() {
    heldBack_.removeIf([](const Held& h) { return h.screen.isNull(); });
    if (heldBack_.isEmpty()) return;
    const auto list = viewControllers();
    QList<ViewController*> next = list;
    for (const Held& h : std::exchange(heldBack_, {})) {
        ViewController* c = h.screen;
        if (c && list.contains(c) && c != list.last()) next.removeAll(c);
    }
    if (next.size() == list.size()) return;
    Log::line(
        QStringLiteral("NavigationController: %1 screen(s) held beneath let go: their session "
                       "has ended")
            .arg(list.size() - next.size()));
    changeStack(next, false, false);
}

// Connects each source that can end a hold to the relay: the window's overlayClosed, the
// pendingOutcomeChanged of each held screen and its pages, and the destruction of its progress
// HUDs. UniqueConnection means repeated calls add no duplicate connections.
void NavigationController::watchHeldBack() {
    if (heldBack_.isEmpty()) return;
    Relay* relay = heldBackMayChange_.get();
    if (PhoneWindow* window = PhoneWindow::forWidget(isViewLoaded() ? view() : nullptr))
        connect(window, &PhoneWindow::overlayClosed, relay, &Relay::fire, Qt::UniqueConnection);
    for (const Held& h : heldBack_) {
        ViewController* c = h.screen;
        if (!c) continue;
        connect(c, &ViewController::pendingOutcomeChanged, relay, &Relay::fire,
                Qt::UniqueConnection);
        for (ViewController* page : c->findChildren<ViewController*>())
            connect(page, &ViewController::pendingOutcomeChanged, relay, &Relay::fire,
                    Qt::UniqueConnection);
        // Out of a window its progress overlays stay on its view (ProgressHUD::place).
        if (!c->isViewLoaded()) continue;
        for (ProgressHUD* hud : c->view()->findChildren<ProgressHUD*>())
            connect(hud, &QObject::destroyed, relay, &Relay::fire, Qt::UniqueConnection);
    }
}

// `beneath` is taken by value and gets the new screen appended, so callers pass either the current
// stack or a trimmed one. A null pointer or the controller itself is ignored without a log line.
void NavigationController::push(ViewController* controller, QList<ViewController*> beneath,
                                bool animated) {
    if (!controller || controller == this) return;
    if (viewControllers().contains(controller)) {
        Log::line(QStringLiteral(
            "NavigationController: a screen already in the stack cannot be pushed again"));
        return;
    }
    beneath << controller;
    changeStack(beneath, animated, true);
}

ViewController* NavigationController::popViewControllerAnimated(bool animated) {
    auto list = viewControllers();
    // The root is never popped: with fewer than two screens nothing happens and null is returned.
    if (list.size() < 2) return nullptr;
    ViewController* popped = list.takeLast();
    changeStack(list, animated, false);
    return popped;
}

QList<ViewController*> NavigationController::popToRootViewControllerAnimated(bool animated) {
    const auto list = viewControllers();
    if (list.size() < 2) return {};
    return popToViewController(list.first(), animated);
}

QList<ViewController*> NavigationController::popToViewController(ViewController* controller,
                                                                 bool animated) {
    const auto list = viewControllers();
    const auto index = list.indexOf(controller);
    // A screen not in the stack, or already on top, changes nothing and returns an empty list.
    // Otherwise the screens above it are returned: popping to A in [R, A, B, C] returns [B, C].
    if (index < 0 || index == list.size() - 1) return {};
    changeStack(list.mid(0, index + 1), animated, false);
    return list.mid(index + 1);
}

void NavigationController::setViewControllers(const QList<ViewController*>& controllers,
                                              bool animated) {
    QList<ViewController*> next;
    // Nulls, the controller itself and repeats are skipped, so each screen keeps its first place.
    for (ViewController* c : controllers)
        if (c && c != this && !next.contains(c)) next << c;
    const auto old = viewControllers();
    // Like a phone: a new top that was not in the stack comes in as a push, else as a pop.
    const bool isPush = !next.isEmpty() && !old.contains(next.last());
    changeStack(next, animated, isPush);
}

// Makes a screen a stack member. It takes it out of released_ and takes QObject ownership only if
// the screen is parentless. It marks the screen as once stacked for memberOf() and isOutOfSight(),
// and watches its destruction for pruneDestroyed().
void NavigationController::adopt(ViewController* controller) {
    released_.removeAll(controller);
    if (!controller->parent()) controller->setParent(this);
    controller->setParentViewController(this);
    controller->wasStacked_ = true;
    connect(controller, &QObject::destroyed, screenDestroyed_.get(), &Relay::fire,
            Qt::UniqueConnection);
}

// Clears the parent view controller and hides the view. A view whose screen this controller does
// not own is also taken out of the root view and resized to 375 by 667, so it outlives the root
// view.
void NavigationController::release(ViewController* controller) {
    controller->setParentViewController(nullptr);
    if (controller->isViewLoaded()) {
        QWidget* child = controller->view();
        child->hide();
        if (controller->parent() != this && isViewLoaded() && child->parentWidget() == view()) {
            child->setParent(nullptr);
            child->resize(375, 667);
        }
    }
}

void NavigationController::changeStack(QList<ViewController*> next, bool animated, bool isPush) {
    // A running transition is completed first, so at most one is ever in progress.
    finishTransition();
    const auto old = viewControllers();
    ViewController* oldTop = old.isEmpty() ? nullptr : old.last();
    ViewController* newTop = next.isEmpty() ? nullptr : next.last();

    // Screens are adopted before stack_ is replaced, so a screen put back from released_ is no
    // longer purged.
    for (ViewController* c : next) adopt(c);
    stack_.clear();
    for (ViewController* c : next) stack_ << c;
    placeProgress();
    QList<ViewController*> removed;
    for (ViewController* c : old)
        if (!next.contains(c)) removed << c;
    // A screen that leaves will not be on top again: what it kept never shows.
    for (ViewController* c : removed) c->dropKept("it has left its stack");
    coverBeneathTop();
    // What a screen that leaves had open over the window can do nothing right any more. It
    // is closed once this change is made: a close handler that pushes or pops starts a change
    // of its own, which finishes this one first.
    QList<QPointer<QWidget>> leaving;
    for (ViewController* c : removed)
        for (QWidget* overlay : PhoneWindow::allOverlaysOf(c)) leaving << overlay;
    const auto closeLeaving = [leaving] {
        for (const auto& overlay : leaving)
            if (overlay) overlay->close();
    };

    const bool onScreen = isInView();
    // With the same top there are no appearance calls and no animation. Removed screens are
    // released at once, and those this controller owns are deleted on a later turn by
    // purgeReleased().
    if (oldTop == newTop) {
        for (ViewController* c : removed) release(c), released_ << c;
        updateBar();
        if (!removed.isEmpty())
            QMetaObject::invokeMethod(
                this, [this] { purgeReleased(); }, Qt::QueuedConnection);
        closeLeaving();
        return;
    }

    if (isViewLoaded() && newTop) attachView(newTop);
    // Animates only when asked, while on screen, with both an old and a new top and a loaded root
    // view; every other change completes at once.
    const bool anim = animated && onScreen && oldTop && newTop && isViewLoaded();

    QPointer<ViewController> from(oldTop), to(newTop);
    if (onScreen) {
        // Appearance transitions begin only while in view; onScreen records this so complete()
        // ends them in the same case.
        if (from) from->beginAppearanceTransition(false, anim);
        if (to) to->beginAppearanceTransition(true, anim);
    }
    // Removed screens are queued in released_ here but released only in complete(), after the
    // outgoing view is gone.
    for (ViewController* c : removed) released_ << c;
    updateBar();

    transition_ = std::make_unique<Transition>();
    transition_->from = from;
    transition_->to = to;
    transition_->isPush = isPush;
    transition_->onScreen = onScreen;
    if (!anim) {
        complete();
        closeLeaving();
        return;
    }
    transition_->startMs = Clock::shared().nowMs();
    // The moving view is raised: the new top slides over the old on a push, and the old top slides
    // off over the new on a pop. The bar stays above both.
    if (isPush && to && to->isViewLoaded()) to->view()->raise();
    if (!isPush && from && from->isViewLoaded()) from->view()->raise();
    if (bar_) bar_->raise();
    frame();
    transition_->frames.start(16, true, [this] { frame(); });
    // The end comes from its own kTransitionMs timer, not from frame(), which only positions
    // views.
    transition_->end.start(kTransitionMs, false, [this] { complete(); });
    closeLeaving();
}

// Places both views from elapsed time. On a push, the new view moves from x = w to 0 and the old
// one from 0 to −0.3 w; a pop runs the reverse. At w 375 and t 0.5 (p 0.875), a push puts the new
// view at 47 and the old at −98.
void NavigationController::frame() {
    if (!transition_ || !isViewLoaded()) return;
    const int w = view()->width();
    const qreal t = std::clamp<qreal>(
        qreal(Clock::shared().nowMs() - transition_->startMs) / kTransitionMs, 0, 1);
    const qreal p = easeOut(t);
    auto place = [this](ViewController* c, qreal x) {
        if (c && c->isViewLoaded())
            c->view()->setGeometry(QRect(QPoint(int(std::lround(x)), 0), view()->size()));
    };
    if (transition_->isPush) {
        place(transition_->to, w * (1 - p));
        place(transition_->from, -0.3 * w * p);
    } else {
        place(transition_->from, w * p);
        place(transition_->to, -0.3 * w * (1 - p));
    }
}

void NavigationController::complete() {
    if (!transition_) return;
    // transition_ is moved out first, so anything called from here sees no running transition and
    // may start a new change.
    std::unique_ptr<Transition> t = std::move(transition_);
    t->frames.stop();
    t->end.stop();
    if (t->from && t->from != t->to && t->from->isViewLoaded()) t->from->view()->hide();
    // Restores every attached screen to the full root rectangle after the sliding.
    layoutChildren();
    // Released screens leave the view before their did-disappear.
    for (const auto& c : released_)
        if (c) release(c);
    if (t->onScreen) {
        if (t->from) t->from->endAppearanceTransition();
        if (t->to) t->to->endAppearanceTransition();
    }
    if (!released_.isEmpty())
        QMetaObject::invokeMethod(
            this, [this] { purgeReleased(); }, Qt::QueuedConnection);
    queueHeldBackCheck();
    // Kept work is shown only if the screen is still the top with no transition running when the
    // queued call arrives.
    if (t->to) {
        // On top again: what it kept while covered shows now, on a later turn (what it does
        // may change the stack).
        QPointer<ViewController> shown(t->to);
        QMetaObject::invokeMethod(
            this,
            [this, shown] {
                if (shown && shown == topViewController() && !transition_) shown->showKept();
            },
            Qt::QueuedConnection);
        emit didShowViewController(t->to);
    }
}

void NavigationController::finishTransition() {
    if (transition_) complete();
}

// Deletes released screens this controller owns, skipping any back in the stack; screens owned
// elsewhere are only forgotten. Disconnecting the relay first keeps the deletion from reaching
// pruneDestroyed().
void NavigationController::purgeReleased() {
    const auto list = std::exchange(released_, {});
    const auto inStack = viewControllers();
    for (const auto& c : list) {
        if (!c || inStack.contains(c.data())) continue;
        disconnect(c, &QObject::destroyed, screenDestroyed_.get(), &Relay::fire);
        if (c->parent() == this) delete c.data();
    }
}

// Runs when a stacked or released screen is destroyed and clears its slots from both lists. If it
// was the top, the new top's view is attached, and the bar, progress overlays, covers and kept
// work are updated, without appearance calls.
void NavigationController::pruneDestroyed() {
    const bool topGone = !stack_.isEmpty() && stack_.last().isNull();
    stack_.removeAll(QPointer<ViewController>());
    released_.removeAll(QPointer<ViewController>());
    if (topGone) {
        if (ViewController* top = topViewController(); top && isViewLoaded()) attachView(top);
        updateBar();
        placeProgress();
        coverBeneathTop();
        QPointer<ViewController> shown(topViewController());
        QMetaObject::invokeMethod(
            this,
            [this, shown] {
                if (shown && shown == topViewController() && !transition_) shown->showKept();
            },
            Qt::QueuedConnection);
    }
}

}  // namespace platform::ui
