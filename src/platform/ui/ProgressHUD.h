#pragma once
// The progress overlay shown on a screen's view while a request runs: it covers the view
// (taking its touches), with a spinner in a dark rounded box in the middle. Several can
// be shown on one view; hide() hides all of them on that view.
//
// On a screen that a navigation stack keeps beneath newer ones (its pop-up was open when
// they came) the view is out of sight: the HUD then goes over the window, where the pop-up
// was, as an overlay of that screen (it keeps the screen held while shown); it takes no
// touches there, since what it guards, the screen's own view, cannot be touched anyway.
// hide() and the queries of `view` find it there too. Where a HUD lies follows its screen:
// the stack moves it over the window when it holds the screen beneath, and back onto the
// view, taking its touches again, when the screen is on top (placeAll).
//
// The spinner turns with the shared clock, and only while the HUD is in sight: a HUD whose
// view is out of sight (a screen beneath another, a window not shown) runs no timer, so a
// kept spinner does not wake an idle app; it turns again when its view comes back. On a
// virtual clock it moves only when time is advanced, and it never schedules anything there.

#include <QPointer>
#include <QWidget>

namespace platform {
class Timer;
}

namespace platform::ui {

class ProgressHUD : public QWidget {
    Q_OBJECT
  public:
    // Adds a HUD on top of `view`. Null view: nothing.
    static ProgressHUD* show(QWidget* view, bool animated = true);
    // Hides every HUD on `view`; true when there was one.
    static bool hide(QWidget* view, bool animated = true);
    static bool isShown(const QWidget* view);
    static int count(const QWidget* view);
    // Puts every HUD shown on `screenView`, or on a view inside it, where it belongs now:
    // over the window while its screen is held beneath, else on its view. For a stack,
    // after a change that may hold its screen or bring it back.
    static void placeAll(QWidget* screenView);

    void setLabelText(const QString& text);
    QString labelText() const { return label_; }
    // The view it was shown on.
    QWidget* shownOn() const { return view_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    explicit ProgressHUD(QWidget* view);
    void place();
    // Starts the spinner's turning when it is in sight and not turning yet.
    void turn();
    QString label_;
    QPointer<QWidget> view_;
    bool hiding_ = false;
    platform::Timer* turning_;  // the spinner's steps; runs only while the HUD is visible
};

}  // namespace platform::ui
