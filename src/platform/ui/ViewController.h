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
// survives being popped (the home screen keeps its notice page this way).
// The root view belongs to the controller and is destroyed with it.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace platform::ui {

class NavigationController;
class NavigationItem;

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

    // Children that appear and disappear with this controller (a container's visible child).
    virtual QList<ViewController*> childViewControllersForAppearance() const { return {}; }

  private:
    friend class NavigationController;
    friend class PhoneWindow;
    void setParentViewController(ViewController* parent) { parentController_ = parent; }

    QPointer<QWidget> view_;
    bool loading_ = false;
    QString title_;
    NavigationItem* navigationItem_ = nullptr;
    QPointer<ViewController> parentController_;
    Appearance appearance_ = Appearance::Disappeared;
    bool transitionAnimated_ = false;
    QList<QPointer<ViewController>> transitionChildren_;
};

}  // namespace platform::ui
