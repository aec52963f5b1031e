/*
 * Builds the row shown for a batch member before pick-up. It is a white card inset on the list
 * grey, with two labels across the top and a hairline under them. Below come the start, end, phone
 * and remark texts at fixed frames, then a second hairline and a right-aligned count-and-mileage
 * line.
 */
#include "tasks/BatchOrderListCell.h"

#include "tasks/BatchRowParts.h"

using namespace tasks::rows;

BatchOrderListCell::BatchOrderListCell(QWidget* parent)
    : platform::ui::TableViewCell(kReuseId, parent) {
    setBackgroundColor(kListGrey);
    resize(375, kHeight);
    // The card is placed 10 points down and is kHeight minus 10 high, so with 338 it runs from y
    // 10 to 338 and fills the row below its top margin.
    auto* c = card(this, kHeight);
    batchSkuLabel = label(c, "batchSkuLabel", QRect(12, 8, 230, 36), 14, kSoftText);
    batchTypeLabel = label(c, "batchTypeLabel", QRect(243, 8, 100, 36), 16, kAccent);
    batchTypeLabel->setTextAlignment(Qt::AlignRight);
    hairline(c, 44);
    batchOrderStartLabel = label(c, "batchOrderStartLabel", QRect(12, 58, 331, 46), 15, kText, 2);
    batchOrderEndLabel = label(c, "batchOrderEndLabel", QRect(12, 110, 331, 46), 15, kText, 2);
    batchPhoneLabel = label(c, "batchPhoneLabel", QRect(12, 162, 331, 30), 15, kText);
    batchRemarkLabel = label(c, "batchRemarkLabel", QRect(12, 200, 331, 66), 14, kSoftText, 3);
    hairline(c, 276);
    batchCntAndMileageLabel =
        label(c, "batchCntAndMileageLabel", QRect(12, 284, 331, 36), 16, kAccent);
    batchCntAndMileageLabel->setTextAlignment(Qt::AlignRight);
}
