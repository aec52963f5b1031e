/*
 * Builds the current-jobs row on a card from jobs::rowCard: the category name with the state at
 * its right, the item below, a divider line, then a fixed caption beside the time the job was
 * placed. The controller fills the four member labels; the caption is not kept.
 */
#include "tasks/jobs/BusinessNowWorkCell.h"

#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "tasks/jobs/JobRowCard.h"

BusinessNowWorkCell::BusinessNowWorkCell(QWidget* parent)
    : platform::ui::TableViewCell(kReuseId, parent) {
    setObjectName(QStringLiteral("BusinessNowWorkCell"));
    setBackgroundColor(QColor(232, 234, 235));
    auto* card = jobs::rowCard(this);
    businessPcategoryNameLabel =
        jobs::rowLabel(card, "businessPcategoryNameLabel", 15, 14, 240, 26, 18, true);
    // Spans x 255 to 340, the same right edge as the item label and the divider, and is
    // right-aligned so the state ends flush there.
    businessStateLabel = jobs::rowLabel(card, "businessStateLabel", 255, 14, 85, 26, 15);
    businessStateLabel->setTextAlignment(Qt::AlignRight);
    businessStateLabel->setTextColor(QColor(255, 120, 0));
    businessCategoryNameLabel =
        jobs::rowLabel(card, "businessCategoryNameLabel", 15, 48, 325, 24, 16);
    businessCategoryNameLabel->setTextColor(QColor(90, 90, 90));
    auto* line = new platform::ui::View(card);
    line->setBackgroundColor(QColor(232, 232, 232));
    line->setGeometry(15, 84, 325, 1);
    // Has an empty object name and is not stored, because its text is fixed here.
    auto* caption = jobs::rowLabel(card, "", 15, 92, 70, 26, 14);
    caption->setText(QStringLiteral("下单时间"));
    caption->setTextColor(QColor(140, 140, 140));
    businessDownTimeLabel = jobs::rowLabel(card, "businessDownTimeLabel", 85, 92, 255, 26, 14);
    businessDownTimeLabel->setTextColor(QColor(140, 140, 140));
}
