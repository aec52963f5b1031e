#include "platform/ui/Toast.h"

#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"

#include <QPointer>

namespace platform::ui {

AlertController* Toast::show(QWidget* anyWidgetInWindow, const QString& title, int ms) {
    return show(anyWidgetInWindow, title, QString(), ms);
}

AlertController* Toast::show(QWidget* anyWidgetInWindow, const QString& title,
                             const QString& message, int ms, const QString& buttonTitle) {
    // A screen not shown says nothing now: its message would land on another screen. A covered
    // screen shows it when it is on top again.
    QPointer<QWidget> where(anyWidgetInWindow);
    if (NavigationController::keepWhileOutOfSight(
            anyWidgetInWindow, QStringLiteral("a toast"),
            [where, title, message, ms, buttonTitle] {
                if (where) show(where, title, message, ms, buttonTitle);
            },
            QStringLiteral("toast\n%1\n%2").arg(title, message)))
        return nullptr;
    auto* alert = new AlertController(title, message, AlertController::Style::Alert);
    if (!buttonTitle.isEmpty()) alert->addAction(buttonTitle, AlertController::ActionStyle::Cancel);
    // A message that closes itself: it finishes its time over the screen that comes next
    // (a screen often says "done" and goes).
    alert->setOutlivesScreen(true);
    if (!alert->present(anyWidgetInWindow)) {
        delete alert;
        return nullptr;
    }
    QPointer<AlertController> guard(alert);
    // Tied to the box: once closed (by its button) the delayed close does nothing.
    platform::after(ms, alert, [guard] {
        if (guard) guard->dismissWithClickedButtonIndex(0, true);
    });
    return alert;
}

}  // namespace platform::ui
