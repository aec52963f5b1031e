/*
 * The base screen. It creates its root widget lazily, tags that widget with a pointer back to
 * itself, and sends stack changes to the nearest NavigationController reachable through its
 * owners. While the screen is covered, callers park work in kept_; showKept replays it and
 * dropKept discards it, running each entry's drop callback. Appearance callbacks run as begin/end
 * pairs passed down to child screens, with a guard after each callback because a callback may
 * destroy the screen.
 */
#include "platform/ui/ViewController.h"

#include "platform/app/Application.h"
#include "platform/log/Log.h"
#include "platform/net/Session.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <QWidget>

namespace platform::ui {

namespace {
constexpr const char* kControllerProperty = "platformUiViewController";
}

ViewController::ViewController(QObject* parent) : QObject(parent) {
    // A screen that has left its stack and that nobody owns kept itself alive for the replies
    // of its session: they are dropped now, so it goes.
    connect(&Session::shared(), &Session::ended, this, [this] {
        // Deletes itself only when it has been in a stack, has no QObject parent and no stack
        // reaches it now.
        if (!wasStacked_ || this->parent() || askedStack()) return;
        Log::line(QStringLiteral("%1 let go: its session has ended")
                      .arg(QString::fromLatin1(metaObject()->className())));
        deleteLater();
    });
    // What it kept belonged to that session too.
    connect(&Session::shared(), &Session::ended, this,
            [this] { dropKept("its session has ended"); });
    connect(&Application::shared(), &Application::willEnterForeground, this, [this] {
        // Shown: on top of its stack, or a page of the screen on top (a covered screen reads
        // again when it is shown again).
        if (isInView()) applicationWillEnterForeground();
    });
}

ViewController::~ViewController() {
    dropKept("it is destroyed");
    // The root widget is not a QObject child of the controller, so it is deleted here by hand if
    // it still exists.
    if (view_) delete view_.data();
}

QStringList ViewController::kept() const {
    QStringList out;
    for (const Kept& k : kept_) out << k.what;
    return out;
}

void ViewController::keep(Kept kept) {
    Log::line(QStringLiteral("%1: covered; %2 kept until it is on top again")
                  .arg(QString::fromLatin1(metaObject()->className()), kept.what));
    // Said again while covered, it is said once, where it came last.
    if (!kept.key.isEmpty()) kept_.removeIf([&kept](const Kept& k) { return k.key == kept.key; });
    // Bounded whatever a covered screen hears meanwhile: the oldest goes first.
    if (kept_.size() >= kKeptMax) {
        // With kKeptMax entries waiting, the first is removed and its drop runs before the new
        // entry is appended, so the list never grows past kKeptMax.
        const Kept oldest = kept_.takeFirst();
        Log::line(QStringLiteral("%1: %2 kept longest dropped: too much waits for it")
                      .arg(QString::fromLatin1(metaObject()->className()), oldest.what));
        if (oldest.drop) oldest.drop();
    }
    kept_ << std::move(kept);
}

void ViewController::showKept() {
    if (kept_.isEmpty()) return;
    // The list is swapped out before anything runs, so an entry that is kept again goes into a
    // fresh list, not the one being walked.
    const QList<Kept> list = std::exchange(kept_, {});
    Log::line(QStringLiteral("%1: on top again; shows %2 kept")
                  .arg(QString::fromLatin1(metaObject()->className()))
                  .arg(list.size()));
    // Once an entry destroys the screen, the remaining entries get their drop callbacks instead of
    // being shown.
    QPointer<ViewController> self(this);
    for (const Kept& k : list) {
        // Each asks again: once one has covered the screen (a push), the rest is kept anew,
        // or dropped with the screen.
        if (self)
            k.show();
        else if (k.drop)
            k.drop();
    }
}

void ViewController::dropKept(const char* why) {
    if (kept_.isEmpty()) return;
    const QList<Kept> list = std::exchange(kept_, {});
    Log::line(QStringLiteral("%1: %2 kept dropped: %3")
                  .arg(QString::fromLatin1(metaObject()->className()))
                  .arg(list.size())
                  .arg(QLatin1String(why)));
    for (const Kept& k : list)
        if (k.drop) k.drop();
}

QWidget* ViewController::view() {
    // loading_ makes a view() call from inside loadView return the current, possibly null, widget
    // instead of recursing.
    if (view_ || loading_) return view_;
    loading_ = true;
    loadView();
    // A loadView that sets no view still gets a plain View, so viewDidLoad sees a root widget.
    if (!view_) setView(new View);
    loading_ = false;
    viewDidLoad();
    return view_;
}

bool ViewController::isViewLoaded() const { return !view_.isNull(); }

void ViewController::loadView() {
    auto* root = new View;
    root->setBackgroundColor(Qt::white);
    setView(root);
}

void ViewController::setView(QWidget* view) {
    if (view_ == view) return;
    if (view_) delete view_.data();
    view_ = view;
    if (!view) return;
    view->setProperty(kControllerProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    if (view->objectName().isEmpty())
        view->setObjectName(
            QString::fromLatin1(metaObject()->className()).section(QLatin1String("::"), -1));
    if (!view->parentWidget()) {
        // A root with no parent widget gets a 375x667 size and stays hidden until it is placed
        // somewhere.
        view->resize(375, 667);
        view->hide();
    }
}

ViewController* ViewController::fromView(const QWidget* view) {
    if (!view) return nullptr;
    return qobject_cast<ViewController*>(view->property(kControllerProperty).value<QObject*>());
}

void ViewController::setTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    emit titleChanged(title);
}

NavigationItem* ViewController::navigationItem() {
    if (!navigationItem_) {
        navigationItem_ = new NavigationItem(this);
        connect(this, &ViewController::titleChanged, navigationItem_, &NavigationItem::changed);
    }
    return navigationItem_;
}

NavigationController* ViewController::navigationController() const {
    // Walks the parentController_ links, so the nearest NavigationController is returned, not the
    // outermost one.
    for (ViewController* p = parentController_; p; p = p->parentController_)
        if (auto* nav = qobject_cast<NavigationController*>(p)) return nav;
    return nullptr;
}

NavigationController* ViewController::askedStack() const {
    // A page (the lists of a container, the task screen's current-task page) is a QObject
    // child of its screen.
    for (const QObject* o = this; o; o = o->parent()) {
        auto* screen = qobject_cast<const ViewController*>(o);
        if (!screen) continue;
        if (NavigationController* nav = screen->navigationController()) return nav;
        if (screen->wasStacked_) return nullptr;  // it has left its stack
    }
    return nullptr;
}

bool ViewController::ask(StackChange change, ViewController* screen,
                         const QList<ViewController*>& screens, bool animated) {
    if (NavigationController* nav = askedStack())
        return nav->change(this, change, screen, screens, animated);
    Log::line(QStringLiteral("NavigationController: a screen in no stack changes none"));
    // With no stack, the given screens are handed to dropGiven, and the change reports false.
    NavigationController::dropGiven(change, screen, screens, {});
    return false;
}

bool ViewController::askPush(ViewController* next, bool animated) {
    return ask(StackChange::Push, next, {}, animated);
}

bool ViewController::askPushReleasingBelow(ViewController* next, bool animated,
                                           const QList<ViewController*>& keep) {
    return ask(StackChange::PushReleasingBelow, next, keep, animated);
}

bool ViewController::askAdd(ViewController* next, bool animated) {
    return ask(StackChange::Add, next, {}, animated);
}

bool ViewController::askPop(bool animated) { return ask(StackChange::Pop, nullptr, {}, animated); }

bool ViewController::askPopHolding(bool animated) {
    return ask(StackChange::PopHolding, nullptr, {}, animated);
}

bool ViewController::askPopToRoot(bool animated) {
    return ask(StackChange::PopToRoot, nullptr, {}, animated);
}

bool ViewController::askPopTo(ViewController* screen, bool animated) {
    return ask(StackChange::PopTo, screen, {}, animated);
}

bool ViewController::askSetStack(const QList<ViewController*>& screens, bool animated) {
    return ask(StackChange::Replace, nullptr, screens, animated);
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        // Repeated begins are ignored: appearing while in view, or disappearing while out of view,
        // changes nothing and reaches no child.
        if (isInView()) return;
        loadViewIfNeeded();
        appearance_ = Appearance::Appearing;
    } else {
        if (!isInView()) return;
        appearance_ = Appearance::Disappearing;
    }
    transitionAnimated_ = animated;
    QPointer<ViewController> self(this);
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    // The will-callback may delete this screen; then no child is told.
    if (!self) return;
    // The children told are recorded, so the matching end reaches exactly those children.
    transitionChildren_.clear();
    for (ViewController* child : childViewControllersForAppearance()) {
        if (!child) continue;
        transitionChildren_ << child;
        child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition() {
    const bool appearing = appearance_ == Appearance::Appearing;
    // An end with no pending begin does nothing.
    if (!appearing && appearance_ != Appearance::Disappearing) return;
    appearance_ = appearing ? Appearance::Appeared : Appearance::Disappeared;
    QPointer<ViewController> self(this);
    if (appearing)
        viewDidAppear(transitionAnimated_);
    else
        viewDidDisappear(transitionAnimated_);
    if (!self) return;
    const auto children = std::exchange(transitionChildren_, {});
    for (const auto& child : children)
        if (child) child->endAppearanceTransition();
}

}  // namespace platform::ui
