#pragma once
// The phone's keyboard, as far as a desktop has one: there is no soft keyboard, so a text
// field taking the focus stands in for the keyboard showing and the focus leaving every
// text field for it hiding. Posts "UIKeyboardWillShowNotification" and
// "UIKeyboardDidHideNotification" on the notification centre, like the phone does.
//
// Screens call KeyboardObserver::shared() (or observe the names after any call of it) to
// start the watch; resignFirstResponder() is what "Done" on a field does.

#include <QObject>
#include <QPointer>

class QWidget;

namespace platform::ui {

class KeyboardObserver : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* kWillShow = "UIKeyboardWillShowNotification";
    static constexpr const char* kDidHide = "UIKeyboardDidHideNotification";

    static KeyboardObserver& shared();
    bool isShown() const { return shown_; }

    // Ends editing in `field` (the keyboard hides when no other field takes the focus).
    static void resignFirstResponder(QWidget* field);
    static bool isTextInput(const QWidget* widget);

  signals:
    void willShow();
    void didHide();

  private:
    KeyboardObserver();
    void focusChanged(QWidget* old, QWidget* now);
    void setShown(bool shown);
    bool shown_ = false;
};

}  // namespace platform::ui
