/*
 * Implements the phone window: the root controller's view fills it, and a list of overlay entries
 * ties each overlay or dialog to the screen that showed it. addOverlay and addDialog record
 * entries and removeOverlay drops them. entriesOf finds a screen's entries through the window that
 * holds the screen's view, and closeOverlaysOf and coverOverlaysOf act on those entries when
 * screens leave or are covered. The event filter emits overlayClosed when a watched child widget
 * is hidden, and the Relay emits it when an overlay is destroyed. When the window is visible,
 * setRootViewController brackets a root swap with appearance transitions on both controllers.
 */
#include "platform/ui/PhoneWindow.h"

#include "platform/log/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Relay.h"
#include "platform/ui/ViewController.h"

#include <QEvent>
#include <QPalette>

namespace platform::ui {

namespace {
// A function-local static, created on first use. The QPointer turns null when that window is
// destroyed, so keyWindow() then returns null.
QPointer<PhoneWindow>& keyWindowRef() {
    static QPointer<PhoneWindow> key;
    return key;
}
}  // namespace

// The Relay's callback emits overlayClosed, and addOverlay connects each overlay's destroyed
// signal to it.
PhoneWindow::PhoneWindow(QWidget* parent)
    : QWidget(parent), overlayGone_(std::make_unique<Relay>([this] { emit overlayClosed(); })) {
    installAppFont();
    setObjectName(QStringLiteral("window"));
    setWindowTitle(QStringLiteral("跑客"));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFont(systemFont(17));
}

PhoneWindow::~PhoneWindow() {
    // A borrowed root (one with another parent) outlives the window, so its overlays are closed
    // and its view is taken out before the window's children are deleted. An owned root goes with
    // those children.
    if (root_ && root_->parent() != this) releaseRoot(root_);
    // The overlays go as our children once this part of us is gone: they tell us nothing.
    overlayGone_.reset();
    // Surviving overlays stop reporting to the filter, so hides during teardown no longer reach
    // eventFilter.
    for (const auto& o : overlays_)
        if (o.widget) o.widget->removeEventFilter(this);
}

PhoneWindow* PhoneWindow::keyWindow() { return keyWindowRef(); }

ViewController* PhoneWindow::rootViewController() const { return root_; }

// Walks up the parents, starting at the widget itself. A null widget skips the loop and gets the
// key window.
PhoneWindow* PhoneWindow::forWidget(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* window = qobject_cast<const PhoneWindow*>(w))
            return const_cast<PhoneWindow*>(window);
    return keyWindow();
}

void PhoneWindow::releaseRoot(ViewController* controller) {
    // A controller whose view was never loaded has no view to take back and no overlays to close,
    // so nothing is done.
    if (!controller->isViewLoaded()) return;
    closeOverlaysOf(controller);
    QWidget* v = controller->view();
    v->hide();
    // Only a view still parented to the window is unparented and resized to the window's size, so
    // it can be shown elsewhere later at that size. A view already moved keeps its parent.
    if (v->parentWidget() == this) {
        v->setParent(nullptr);
        v->resize(kWidth, kHeight);
    }
}

void PhoneWindow::setRootViewController(ViewController* controller) {
    // Setting the same root again does nothing. A null controller clears the root after the old
    // one disappears.
    if (controller == root_) return;
    QPointer<ViewController> old = root_;
    const bool visible = isVisible();
    // Only a parentless controller is adopted, and so deleted below when it is replaced; one with
    // a parent is borrowed and left alone.
    if (controller && !controller->parent()) controller->setParent(this);
    root_ = controller;
    if (controller) {
        QWidget* v = controller->view();
        v->setParent(this);
        v->setGeometry(rect());
        v->show();
        // Keeps the new root's view beneath the overlays already on the window.
        v->lower();
    }
    // Both transitions begin, then the old root is released (its overlays closed), then both end,
    // so each controller sees begin before end. While the window is hidden nothing is sent;
    // makeKeyAndVisible sends the root's appearance later.
    if (old && visible) old->beginAppearanceTransition(false, false);
    if (controller && visible) controller->beginAppearanceTransition(true, false);
    if (old) releaseRoot(old);
    if (old && visible) old->endAppearanceTransition();
    if (controller && visible) controller->endAppearanceTransition();
    // Deletion is deferred to the event loop, so the old controller still exists when this
    // function returns.
    if (old && old->parent() == this) old->deleteLater();
}

void PhoneWindow::makeKeyAndVisible() {
    keyWindowRef() = this;
    // The root appears only on the first show; calling this again on a visible window sends
    // nothing.
    const bool wasVisible = isVisible();
    show();
    if (!wasVisible && root_) {
        root_->beginAppearanceTransition(true, false);
        // Checked again because code run by beginAppearanceTransition may have destroyed the root,
        // which turns the QPointer null.
        if (root_) root_->endAppearanceTransition();
    }
}

void PhoneWindow::addOverlay(QWidget* overlay, const QWidget* presenter, bool followsScreen) {
    if (!overlay) return;
    // Removing first keeps one entry per widget. A re-added overlay moves to the top, and its
    // connections are not doubled.
    removeOverlay(overlay);
    overlay->setParent(this);
    overlay->setGeometry(rect());
    ViewController* screen = screenOf(presenter);
    // Shown from a screen that another one covers: it waits, covered, for its screen.
    const bool covered = screen && followsScreen && NavigationController::isOutOfSight(presenter);
    if (covered) Log::line(QStringLiteral("overlay: its screen is covered; shown when it is back"));
    overlay->setVisible(!covered);
    overlay->raise();
    overlays_ << Overlay{overlay, screen, true, followsScreen, covered};
    overlay->installEventFilter(this);
    // UniqueConnection keeps a single connection per overlay even when it is added again.
    connect(overlay, &QObject::destroyed, overlayGone_.get(), &Relay::fire, Qt::UniqueConnection);
    if (screen) {
        // The screen is half gone when this runs: nothing of the overlay may reach it.
        connect(screen, &QObject::destroyed, overlay, [overlay] {
            overlay->blockSignals(true);
            overlay->close();
            overlay->deleteLater();
        });
    }
}

void PhoneWindow::removeOverlay(QWidget* overlay) {
    if (!overlay) return;
    for (const auto& o : overlays_)
        if (o.widget == overlay && o.screen)
            disconnect(o.screen, &QObject::destroyed, overlay, nullptr);
    // The same pass also drops entries whose widget is already destroyed.
    overlays_.removeIf([overlay](const Overlay& o) { return !o.widget || o.widget == overlay; });
    overlay->removeEventFilter(this);
    disconnect(overlay, &QObject::destroyed, overlayGone_.get(), &Relay::fire);
}

// The dialog is neither reparented nor resized, and it is not connected to the Relay. Its entry
// has placed false, so overlays() skips it and resizeEvent never resizes it.
void PhoneWindow::addDialog(QWidget* dialog, const QWidget* presenter) {
    if (!dialog) return;
    overlays_.removeIf([dialog](const Overlay& o) { return !o.widget || o.widget == dialog; });
    ViewController* screen = screenOf(presenter);
    const bool covered = screen && NavigationController::isOutOfSight(presenter);
    if (covered) dialog->hide();
    overlays_ << Overlay{dialog, screen, false, true, covered};
    // Its hide (every close hides it first) tells the stacks that look; as a child window
    // of this one, the filter below hears it.
    dialog->installEventFilter(this);
}

// Only placed entries whose widget is still a child of this window are listed, which leaves out
// dialogs and widgets reparented elsewhere.
QList<QWidget*> PhoneWindow::overlays() const {
    QList<QWidget*> out;
    for (const auto& o : overlays_)
        if (o.widget && o.placed && o.widget->parentWidget() == this) out << o.widget.data();
    return out;
}

// Starts at the widget itself, so a screen's own view maps to that screen; the first match going
// up is the innermost.
ViewController* PhoneWindow::screenOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (ViewController* screen = ViewController::fromView(w)) return screen;
    return nullptr;
}

// Entries of nested screens count. For example, an overlay shown from a child controller whose
// view sits inside the outer screen's view is listed for the outer screen too. Window-owned
// entries (no screen) and hidden widgets are never listed.
QList<QWidget*> PhoneWindow::overlaysOf(const ViewController* screen) {
    QList<QWidget*> out;
    if (!screen || !screen->isViewLoaded()) return out;
    auto* self = const_cast<ViewController*>(screen);
    // The window is found from the screen's view, so a screen not yet on any window falls back to
    // the key window.
    PhoneWindow* window = forWidget(self->view());
    if (!window) return out;
    for (const auto& o : window->overlays_) {
        if (!o.widget || !o.screen || o.widget->isHidden() || !o.screen->isViewLoaded()) continue;
        QWidget* view = o.screen->view();
        if (o.screen == screen || self->view()->isAncestorOf(view)) out << o.widget.data();
    }
    return out;
}

// Matches entries as overlaysOf does, hidden ones included, and hands back pointers into overlays_
// so callers can read and set covered. The pointers hold only until overlays_ changes.
QList<PhoneWindow::Overlay*> PhoneWindow::entriesOf(const ViewController* screen) {
    QList<Overlay*> out;
    if (!screen || !screen->isViewLoaded()) return out;
    auto* self = const_cast<ViewController*>(screen);
    PhoneWindow* window = forWidget(self->view());
    if (!window) return out;
    for (Overlay& o : window->overlays_) {
        if (!o.widget || !o.screen || !o.screen->isViewLoaded()) continue;
        if (o.screen == screen || self->view()->isAncestorOf(o.screen->view())) out << &o;
    }
    return out;
}

QList<QWidget*> PhoneWindow::allOverlaysOf(const ViewController* screen) {
    QList<QWidget*> out;
    for (Overlay* o : entriesOf(screen))
        if (o->covered || !o->widget->isHidden()) out << o->widget.data();
    return out;
}

void PhoneWindow::closeOverlaysOf(const ViewController* screen) {
    // Iterates over a copied list, because each close may hide or destroy a widget and change the
    // entries.
    for (QWidget* overlay : allOverlaysOf(screen)) overlay->close();
}

void PhoneWindow::coverOverlaysOf(const ViewController* screen, bool covered) {
    QList<QPointer<QWidget>> changed;
    // When covering, entries that are already covered, hidden, or have followsScreen false are
    // skipped. When uncovering, only entries with covered set are shown again.
    for (Overlay* o : entriesOf(screen)) {
        if (!o->followsScreen || o->covered == covered) continue;
        if (covered && o->widget->isHidden()) continue;  // closed, or not shown yet
        o->covered = covered;
        changed << o->widget;
    }
    // Hiding and showing may tell listeners (the stacks) at once: the list is done first.
    for (const auto& w : changed) {
        // A listener reacting to an earlier hide may already have destroyed this widget; the
        // QPointer is then null.
        if (!w) continue;
        w->setVisible(!covered);
        // The overlay shown again goes above any overlay added while it was covered.
        if (!covered) w->raise();
    }
}

bool PhoneWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only widgets parented to this window emit; the event itself is never consumed.
    if (event->type() == QEvent::Hide && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->parentWidget() == this)
        emit overlayClosed();
    return QWidget::eventFilter(watched, event);
}

QImage PhoneWindow::screenshot() { return grab().toImage(); }

void PhoneWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the root view and the placed overlays filling the window.
    if (root_ && root_->isViewLoaded()) root_->view()->setGeometry(rect());
    for (QWidget* o : overlays()) o->setGeometry(rect());
}

}  // namespace platform::ui
