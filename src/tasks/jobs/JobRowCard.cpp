/*
 * Builds the pieces of a job row: a white card with rounded corners placed in its cell, and labels
 * placed on that card with a chosen name, position and font.
 */
#include "tasks/jobs/JobRowCard.h"

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace jobs {

platform::ui::View* rowCard(QWidget* cell) {
    auto* card = new platform::ui::View(cell);
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(6);
    // The size is fixed at 355 by 128 from (10, 10), so the card does not follow the cell's width.
    card->setGeometry(10, 10, 355, 128);
    return card;
}

platform::ui::Label* rowLabel(QWidget* card, const char* name, int x, int y, int width, int height,
                              qreal size, bool bold) {
    auto* label = new platform::ui::Label(card);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(x, y, width, height);
    label->setFontSize(size, bold);
    return label;
}

}  // namespace jobs
