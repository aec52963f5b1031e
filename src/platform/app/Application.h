#pragma once
// The application object: its state (active, inactive, background), the icon badge, and
// the hand-off of life-cycle events, remote notifications and returning URLs to the
// application delegate.
//
// On a desktop the window stands for the phone's screen: minimised or hidden is the
// background, shown without focus is inactive, shown with focus is active. Drive scripts
// and tests switch the state directly with enterBackground() / enterForeground().
// Moving to the background calls will-resign-active then did-enter-background; coming
// back calls will-enter-foreground (the state is inactive then) then did-become-active.
//
// The end of the application is one place: whatever must stop before the application object
// goes (the web views, the worker threads, the access managers and their connection threads,
// the push client's network thread) asks for it with atEnd(), and end() runs every such
// ending once, when the process begins to end: it terminates (terminate(), which main calls
// on every way out), its event loop quits (aboutToQuit), or the application object is
// destroyed (a post routine, the only one of the three a test program goes through);
// whichever comes first. What must be on disk (the user defaults) goes first, with
// atEndFirst(), before anything that may wait on the network. Every ending bounds its own
// wait (named where it waits), so the end is bounded whatever the network does.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace platform {

class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions(const QVariantMap& options) = 0;
    virtual void applicationWillResignActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillTerminate() {}
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token) {
        Q_UNUSED(token);
    }
    virtual void didFailToRegisterForRemoteNotificationsWithError(const QString& error) {
        Q_UNUSED(error);
    }
    // `completion` takes the fetch result (0 new data).
    virtual void didReceiveRemoteNotification(const QVariantMap& payload,
                                              std::function<void(int)> completion) {
        Q_UNUSED(payload);
        if (completion) completion(0);
    }
    virtual void didReceiveLocalNotification(const QVariantMap& notification) {
        Q_UNUSED(notification);
    }
    virtual bool openURL(const QUrl& url, const QString& sourceApplication) {
        Q_UNUSED(url);
        Q_UNUSED(sourceApplication);
        return false;
    }
};

class Application : public QObject {
    Q_OBJECT
  public:
    enum class State { Active, Inactive, Background };
    static constexpr int kFetchResultNewData = 0;

    static Application& shared();

    State applicationState() const { return state_; }
    void setDelegate(ApplicationDelegate* delegate) { delegate_ = delegate; }
    ApplicationDelegate* delegate() const { return delegate_; }

    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int n) { badge_ = n; }

    // Follows a window's visibility, minimisation and focus.
    void watchWindow(QWidget* window);

    void enterBackground();
    void enterForeground();
    void resignActive();  // active -> inactive (focus lost)
    void becomeActive();  // inactive -> active (focus gained)
    // The process is ending: the delegate hears it, everything that ends with the application
    // ends (end()) and the user defaults are written.
    void terminate();

    // Runs `ending` on the main thread when the application ends, the last asked for first;
    // at once when it has already ended. Nothing runs once `context` (if given) is destroyed.
    void atEnd(QObject* context, std::function<void()> ending);
    // As atEnd(), before every ending asked for with atEnd() (these in the order asked for):
    // for what must be saved before anything waits.
    void atEndFirst(QObject* context, std::function<void()> ending);
    // Ends the application now (once; later calls do nothing): every ending runs.
    void end();
    bool hasEnded() const { return ended_; }

    // Hand-offs from the kits to the delegate.
    void deliverRemoteNotification(const QVariantMap& payload);
    bool openURL(const QUrl& url, const QString& sourceApplication = QString());

    void resetForTests();

  signals:
    // Coming back from the background, after the delegate's will-enter-foreground: the shown
    // screens read again what may have changed meanwhile (ViewController).
    void willEnterForeground();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Application() = default;
    void followWindow();
    void hookTheEnd();
    struct Ending {
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void()> run;
    };
    void add(QList<Ending>& list, QObject* context, std::function<void()> ending);
    QList<Ending> firstEndings_;
    QList<Ending> endings_;
    bool ended_ = false;
    bool quitHooked_ = false;
    State state_ = State::Active;
    int badge_ = 0;
    ApplicationDelegate* delegate_ = nullptr;
    QPointer<QWidget> window_;
};

}  // namespace platform
