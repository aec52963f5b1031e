#pragma once
// The phone's window: 375 x 667 points (one point is one pixel), white, with a root view
// controller filling it and an overlay layer above the content for alerts and toasts.
// Works on Qt's offscreen platform, where grab() gives screenshots.
//
// Ownership: the window adopts a parentless root controller and destroys it when it is
// replaced or when the window goes; a root controller with another parent is borrowed.
//
// Overlays (alerts, sheets, pop-ups, pickers) belong to the screen that shows them: the
// innermost screen whose view holds the widget they were shown from. What they do is
// that screen's, so they go with it: when the screen is destroyed they are taken off the
// window at once, without telling anyone (their handlers would reach a screen that is
// gone), and when it leaves its stack or the window (NavigationController, the root) they
// are closed as their own close does. An overlay shown from no screen (a toast, which
// holds nothing of its screen and closes itself) belongs to the window and stays its time.
// Each overlay class closes itself in its closeEvent, so QWidget::close() closes any of
// them. While their screen is covered by another one of its stack (NavigationController),
// they are covered with it: hidden, neither shown over the newer screen nor listed as open
// (so they hold nothing), and shown again when the screen is back on top; one shown from a
// covered screen is covered at once.

#include <QPointer>
#include <QWidget>
#include <memory>

namespace platform::ui {

class Relay;
class ViewController;

class PhoneWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 375;
    static constexpr int kHeight = 667;

    explicit PhoneWindow(QWidget* parent = nullptr);
    ~PhoneWindow() override;

    // Replaces the root. While the window is visible the old root disappears and the new
    // one appears (without animation).
    void setRootViewController(ViewController* controller);
    ViewController* rootViewController() const;

    // Shows the window and makes it the key window; the root appears.
    void makeKeyAndVisible();
    bool isKeyWindow() const { return keyWindow() == this; }
    static PhoneWindow* keyWindow();
    // The phone window `widget` is in; the key window when it is in none (for example a
    // screen that is not on the window yet); null when there is no window at all.
    static PhoneWindow* forWidget(const QWidget* widget);

    // Puts `overlay` above the content (and above earlier overlays), filling the window;
    // it stays there until it is destroyed or removed, or until the screen of `presenter`
    // goes (see above). Null `presenter`: the overlay belongs to the window. `followsScreen`
    // false: not covered with its screen (a held screen's progress overlay, which the stack
    // places itself).
    void addOverlay(QWidget* overlay, const QWidget* presenter = nullptr,
                    bool followsScreen = true);
    // Takes `overlay` back (it is no longer one, and the caller places it elsewhere).
    void removeOverlay(QWidget* overlay);
    // A dialog window of its own (the photo dialog), opened from `presenter`: left where it
    // is, it counts as an open overlay of that screen while it is shown (it holds a screen
    // kept beneath newer ones, and closes when the screen leaves) but is not listed below.
    void addDialog(QWidget* dialog, const QWidget* presenter);
    QList<QWidget*> overlays() const;

    // The innermost screen whose view holds `widget`; null when it is in none.
    static ViewController* screenOf(const QWidget* widget);
    // The open overlays (shown and not closed) that `screen`, or a screen inside its
    // view, put on its window.
    static QList<QWidget*> overlaysOf(const ViewController* screen);
    // Closes them, and those covered with it, as their own close does (no action's handler
    // runs).
    static void closeOverlaysOf(const ViewController* screen);
    // Covers (hides) the open overlays of `screen` and of the screens inside its view, or
    // shows again those it covered; see above.
    static void coverOverlaysOf(const ViewController* screen, bool covered);
    // Its overlays, open or covered (what goes with it when it leaves).
    static QList<QWidget*> allOverlaysOf(const ViewController* screen);

    // The window as it looks now.
    QImage screenshot();

  signals:
    // An overlay was hidden or destroyed (emitted when it happens; listeners that change
    // the screens should look on a later turn).
    void overlayClosed();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Overlay {
        QPointer<QWidget> widget;
        QPointer<ViewController> screen;  // null: the window's own
        bool placed = true;               // false: a dialog, not laid over the window
        bool followsScreen = true;        // covered with its screen
        bool covered = false;             // hidden while its screen is covered
    };
    static QList<Overlay*> entriesOf(const ViewController* screen);
    void releaseRoot(ViewController* controller);
    QPointer<ViewController> root_;
    QList<Overlay> overlays_;
    // Hears the overlays go; it goes first in the destructor (they go after our own part).
    std::unique_ptr<Relay> overlayGone_;
};

}  // namespace platform::ui
