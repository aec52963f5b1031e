#pragma once
// A self-closing message box: an alert with the text as its title, shown at once and
// closed by a delayed action on the shared clock, as if its first button were chosen
// (no handler runs). The usual box has no buttons and closes after 1 s; some screens use
// 2 s or 3 s, a message under the title, or one button (which also closes it). It holds
// nothing of the screen it was shown from and stays its time when that screen goes. A
// screen of a navigation stack that is not shown there shows none now: a covered one (held
// beneath or not) shows it when it is on top again, one gone from its stack drops it
// (NavigationController::keepWhileOutOfSight).

#include <QString>

class QWidget;

namespace platform::ui {

class AlertController;

class Toast {
  public:
    static constexpr int kShortMs = 1000;
    static constexpr int kMediumMs = 2000;
    static constexpr int kLongMs = 3000;

    // Shows `title` over the window of `anyWidgetInWindow` (or the key window) for `ms`.
    // Returns the box (it deletes itself when closed), or null when there is no window or
    // the message was kept for later or dropped.
    static AlertController* show(QWidget* anyWidgetInWindow, const QString& title,
                                 int ms = kShortMs);
    static AlertController* show(QWidget* anyWidgetInWindow, const QString& title,
                                 const QString& message, int ms,
                                 const QString& buttonTitle = QString());
};

}  // namespace platform::ui
