/*
 * Builds a form's prompt as an AlertController action sheet that carries only the message. It tags
 * the sheet with a promptSheet property and gives it one cancel action that just logs its title.
 * If presenting fails the sheet is deleted and null is returned; otherwise a CoverGuard filter is
 * installed on the sheet to swallow mouse presses and releases that reach the sheet itself.
 */
#include "platform/ui/PromptSheet.h"

#include <QEvent>

#include "platform/log/Log.h"
#include "platform/ui/AlertController.h"

namespace platform::ui {

namespace {
// Swallows presses that reach the sheet's cover, so only "取消" closes it.
class CoverGuard : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Returning true stops press and release events at the sheet; every other event passes on
    // unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonRelease) {
            Q_UNUSED(watched);
            event->accept();
            return true;
        }
        return false;
    }
};
}  // namespace

AlertController* PromptSheet::present(QWidget* presenter, const QString& message) {
    auto* sheet = new AlertController(message, QString(), AlertController::Style::ActionSheet);
    sheet->setProperty("promptSheet", true);
    sheet->addAction(QString::fromUtf8(kCancelTitle), AlertController::ActionStyle::Cancel,
                     [] { platform::Log::line(QString::fromUtf8(kCancelTitle)); });
    if (!sheet->present(presenter)) {
        delete sheet;
        return nullptr;
    }
    // The guard is installed only after a successful present and is parented to the sheet, so it
    // is destroyed along with it.
    sheet->installEventFilter(new CoverGuard(sheet));
    return sheet;
}

}  // namespace platform::ui
