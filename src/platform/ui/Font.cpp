/*
 * Builds the app's fonts in kAppFontFamily with sizes given in pixels, and installs the size-17
 * font as the default.
 */
#include "platform/ui/Font.h"

#include <QApplication>
#include <cmath>

namespace platform::ui {

QFont systemFont(qreal size) {
    QFont font(QString::fromLatin1(kAppFontFamily));
    // Rounded to whole pixels, at least 1: 0.4 gives 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont boldSystemFont(qreal size) {
    QFont font = systemFont(size);
    font.setBold(true);
    return font;
}

void installAppFont() {
    if (!qApp) return;
    QApplication::setFont(systemFont(17));
}

}  // namespace platform::ui
