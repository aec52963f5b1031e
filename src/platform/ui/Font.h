#pragma once
// Fonts in logical points. A point here is one pixel of the 375 x 667 phone window,
// so sizes are pixel sizes, never typographic points (which depend on the screen's DPI).

#include <QFont>
#include <QString>

namespace platform::ui {

// The family every text of the app uses; it carries the Chinese glyphs.
inline constexpr const char* kAppFontFamily = "WenQuanYi Micro Hei";

QFont systemFont(qreal size);
QFont boldSystemFont(qreal size);

// Sets the app-wide default font (system font of size 17, like a phone's label).
// Safe to call more than once; needs a QApplication.
void installAppFont();

}  // namespace platform::ui
