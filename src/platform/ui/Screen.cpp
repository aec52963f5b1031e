/*
 * Keeps the screen size in one function-local static that starts at the phone window's size.
 * setSize ignores invalid or empty sizes, and resetForTests restores the starting size.
 */
#include "platform/ui/Screen.h"

#include "platform/ui/PhoneWindow.h"

namespace platform::ui {

namespace {
QSize& current() {
    static QSize size(PhoneWindow::kWidth, PhoneWindow::kHeight);
    return size;
}
}  // namespace

QSize Screen::size() { return current(); }

void Screen::setSize(const QSize& size) {
    if (size.isValid() && !size.isEmpty()) current() = size;
}

void Screen::resetForTests() { current() = QSize(PhoneWindow::kWidth, PhoneWindow::kHeight); }

}  // namespace platform::ui
