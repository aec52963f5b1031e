/*
 * Keeps one process-wide application object that tracks the active, inactive and background
 * states, mirrors a watched window's events into them, and forwards life-cycle calls to the
 * delegate. Endings are queued in two lists and run once by end(), which terminate, the quit
 * signal or a post routine triggers, whichever comes first.
 */
#include "platform/app/Application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "platform/store/UserDefaults.h"

namespace platform {

Application& Application::shared() {
    // Heap-allocated and never deleted here, so the reference stays valid for the post routine at
    // process end.
    static Application& app = *new Application;
    return app;
}

namespace {
void endAtTheApplicationObjectsEnd() { Application::shared().end(); }
}  // namespace

// The three ways a process ends. The post routine runs in the application object's
// destructor, while it is still whole; the signal needs the object, so it is connected once
// one exists.
void Application::hookTheEnd() {
    // The static initializer registers the post routine once per process, however often this runs.
    static const bool postRoutineAdded = [] {
        qAddPostRoutine(&endAtTheApplicationObjectsEnd);
        return true;
    }();
    Q_UNUSED(postRoutineAdded);
    if (quitHooked_) return;
    // With no QCoreApplication yet, the signal is left unhooked and the next add() tries again.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        quitHooked_ = true;
        connect(app, &QCoreApplication::aboutToQuit, this, &Application::end);
    }
}

void Application::add(QList<Ending>& list, QObject* context, std::function<void()> ending) {
    if (!ending) return;
    // Once ended, a new ending runs at once instead of being queued where nothing would run it.
    if (ended_) {
        ending();
        return;
    }
    hookTheEnd();
    // Drops entries whose context has been destroyed, so the lists do not grow with dead endings.
    list.removeIf([](const Ending& e) { return e.hasContext && !e.context; });
    // hasContext separates an ending with no context, which always runs, from one whose QPointer
    // has gone null.
    list.append(Ending{context, context != nullptr, std::move(ending)});
}

void Application::atEnd(QObject* context, std::function<void()> ending) {
    add(endings_, context, std::move(ending));
}

void Application::atEndFirst(QObject* context, std::function<void()> ending) {
    add(firstEndings_, context, std::move(ending));
}

void Application::end() {
    if (ended_) return;
    // Set before any ending runs, so a nested end() returns and endings added meanwhile run
    // immediately.
    ended_ = true;
    while (!firstEndings_.isEmpty()) {
        const Ending ending = firstEndings_.takeFirst();
        if (!ending.hasContext || ending.context) ending.run();
    }
    // An ending may ask for another (a worker first used while requests are aborted): it
    // runs at once, since the application has ended by then.
    while (!endings_.isEmpty()) {
        // takeLast makes atEnd endings run last-asked first, while the first endings above run in
        // the order asked.
        const Ending ending = endings_.takeLast();
        if (!ending.hasContext || ending.context) ending.run();
    }
}

void Application::resetForTests() {
    state_ = State::Active;
    badge_ = 0;
    delegate_ = nullptr;
    if (window_) window_->removeEventFilter(this);
    window_ = nullptr;
}

void Application::watchWindow(QWidget* window) {
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (window_) window_->installEventFilter(this);
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
            case QEvent::Hide:
            case QEvent::Show:
            case QEvent::WindowStateChange:
            case QEvent::ActivationChange:
                followWindow();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void Application::followWindow() {
    if (!window_) return;
    // Minimised counts as hidden even though the window is still visible.
    const bool hidden = !window_->isVisible() || window_->isMinimized();
    if (hidden) {
        enterBackground();
        return;
    }
    // enterForeground already reaches Active; if the window lacks focus, resignActive then drops
    // it to Inactive.
    if (state_ == State::Background) enterForeground();
    if (window_->isActiveWindow())
        becomeActive();
    else
        resignActive();
}

void Application::enterBackground() {
    if (state_ == State::Background) return;
    // Coming from inactive, will-resign-active was already sent, so only an active app sends it
    // here.
    if (state_ == State::Active && delegate_) delegate_->applicationWillResignActive();
    state_ = State::Background;
    if (delegate_) delegate_->applicationDidEnterBackground();
    // A phone may end an application in the background without a word: what it stored
    // is on disk before that can happen.
    UserDefaults::standard().synchronize();
}

void Application::enterForeground() {
    if (state_ != State::Background) return;
    state_ = State::Inactive;
    if (delegate_) delegate_->applicationWillEnterForeground();
    emit willEnterForeground();
    becomeActive();
}

void Application::resignActive() {
    if (state_ != State::Active) return;
    if (delegate_) delegate_->applicationWillResignActive();
    state_ = State::Inactive;
}

void Application::becomeActive() {
    if (state_ == State::Active) return;
    // Background goes through enterForeground, which sets Inactive and calls back here to finish
    // the step to Active.
    if (state_ == State::Background) {
        enterForeground();
        return;
    }
    state_ = State::Active;
    if (delegate_) delegate_->applicationDidBecomeActive();
}

void Application::terminate() {
    if (delegate_) delegate_->applicationWillTerminate();
    end();
    UserDefaults::standard().synchronize();
}

void Application::deliverRemoteNotification(const QVariantMap& payload) {
    if (delegate_) delegate_->didReceiveRemoteNotification(payload, [](int) {});
}

bool Application::openURL(const QUrl& url, const QString& sourceApplication) {
    return delegate_ ? delegate_->openURL(url, sourceApplication) : false;
}

}  // namespace platform
