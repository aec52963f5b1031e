#pragma once
// The main screen's bounds, in points: what a screen reads where a phone screen lays itself
// out by the device's width (320, 375 or 414 points wide). The app runs as a 375 x 667
// phone; tests set other sizes to see the layouts of the other phones.

#include <QSize>

namespace platform::ui {

class Screen {
  public:
    static QSize size();
    static int width() { return size().width(); }
    static int height() { return size().height(); }

    static void setSize(const QSize& size);
    static void resetForTests();  // back to 375 x 667
};

}  // namespace platform::ui
