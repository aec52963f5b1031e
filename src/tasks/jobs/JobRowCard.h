#pragma once
// The white card a job row draws on the list's grey, with the caption of the time line.

#include <QtGlobal>

class QWidget;

namespace platform::ui {
class Label;
class View;
}  // namespace platform::ui

namespace jobs {

// A white card 10 points inside the row's sides and top, 128 points high.
platform::ui::View* rowCard(QWidget* cell);
platform::ui::Label* rowLabel(QWidget* card, const char* name, int x, int y, int width, int height,
                              qreal size, bool bold = false);

}  // namespace jobs
