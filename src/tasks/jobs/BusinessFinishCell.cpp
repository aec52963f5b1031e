/*
 * Builds one finished-job row on a card from jobs::rowCard, placing every widget at fixed
 * coordinates: the bold category label, the grey item label, the rounded yellow evaluation button,
 * a divider, the "下单时间" caption and the creation-time label. The constructor sets only looks and
 * starting texts; the list controller fills the labels and the button title for each job.
 */
#include "tasks/jobs/BusinessFinishCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "tasks/jobs/JobRowCard.h"

BusinessFinishCell::BusinessFinishCell(QWidget* parent)
    : platform::ui::TableViewCell(kReuseId, parent) {
    setObjectName(QStringLiteral("BusinessFinishCell"));
    setBackgroundColor(QColor(232, 234, 235));
    auto* card = jobs::rowCard(this);
    businessFinishPcategoryNameLabel =
        jobs::rowLabel(card, "businessFinishPcategoryNameLabel", 15, 14, 220, 26, 18, true);
    businessFinishCategoryNameLabel =
        jobs::rowLabel(card, "businessFinishCategoryNameLabel", 15, 48, 220, 24, 16);
    businessFinishCategoryNameLabel->setTextColor(QColor(90, 90, 90));
    // "未评价" is only the starting title; fillCell sets the title again for each job the cell shows.
    seeEvaluateButton = new platform::ui::Button(QStringLiteral("未评价"), card);
    seeEvaluateButton->setObjectName(QStringLiteral("seeEvaluateButton"));
    seeEvaluateButton->setGeometry(240, 26, 100, 30);
    seeEvaluateButton->setCornerRadius(15);
    seeEvaluateButton->setBackgroundColor(QColor(255, 211, 7));
    seeEvaluateButton->setTitleColor(QColor(60, 60, 60));
    seeEvaluateButton->setFontSize(15);
    // One-pixel divider at y 84, between the two name labels and the time line.
    auto* line = new platform::ui::View(card);
    line->setBackgroundColor(QColor(232, 232, 232));
    line->setGeometry(15, 84, 325, 1);
    // The caption keeps an empty object name and gets no field, unlike the labels that are filled
    // per row.
    auto* caption = jobs::rowLabel(card, "", 15, 92, 70, 26, 14);
    caption->setText(QStringLiteral("下单时间"));
    caption->setTextColor(QColor(140, 140, 140));
    creatTimeLabel = jobs::rowLabel(card, "creatTimeLabel", 85, 92, 255, 26, 14);
    creatTimeLabel->setTextColor(QColor(140, 140, 140));
}
