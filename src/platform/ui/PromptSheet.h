#pragma once
// The prompt sheet of a form: a modal action sheet titled with the message, without body
// text, with one cancel-style button "取消" that only closes it (the tap is logged as
// "取消"). Unlike a toast it stays until that button is tapped; a tap on the cover does
// nothing.

#include <QString>

class QWidget;

namespace platform::ui {

class AlertController;

class PromptSheet {
  public:
    static constexpr const char* kCancelTitle = "取消";
    // Presents the sheet over the window of `presenter`; null when there is no window.
    static AlertController* present(QWidget* presenter, const QString& message);
};

}  // namespace platform::ui
