/*
 * Stands in for a soft keyboard by watching application focus. A focus change onto an editable
 * text widget marks the keyboard shown, and one onto anything else marks it hidden. Only a real
 * flip of that state emits a signal and posts the matching name on the notification centre.
 */
#include "platform/ui/KeyboardObserver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/notify/NotificationCenter.h"

namespace platform::ui {

KeyboardObserver& KeyboardObserver::shared() {
    static KeyboardObserver* observer = new KeyboardObserver;
    return *observer;
}

KeyboardObserver::KeyboardObserver() {
    // If no application object exists at the first shared() call, no focus change is ever watched.
    if (qApp) connect(qApp, &QApplication::focusChanged, this, &KeyboardObserver::focusChanged);
}

bool KeyboardObserver::isTextInput(const QWidget* widget) {
    if (!widget) return false;
    // A read-only line edit takes no typing, so it does not count, while text and plain-text edits
    // count as they are.
    if (auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly();
    return qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

void KeyboardObserver::resignFirstResponder(QWidget* field) {
    if (!field) return;
    const bool hadFocus = field->hasFocus();
    field->clearFocus();
    // A window that is not active delivers no focus change: say it ourselves.
    if (hadFocus || shared().shown_) {
        if (!isTextInput(QApplication::focusWidget())) shared().setShown(false);
    }
}

void KeyboardObserver::focusChanged(QWidget*, QWidget* now) { setShown(isTextInput(now)); }

void KeyboardObserver::setShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    if (shown) {
        emit willShow();
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kWillShow));
    } else {
        emit didHide();
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kDidHide));
    }
}

}  // namespace platform::ui
