/*
 * A filter-bar column that keeps its tag and whether it is open, and restyles its title and arrow
 * to match.
 */
#include "centre/CustomView.h"

#include "centre/ReportPictures.h"
#include "platform/ui/Label.h"

CustomView::CustomView(int tag, QWidget* parent) : platform::ui::View(parent), tag_(tag) {
    setObjectName(QStringLiteral("CustomView"));
}

void CustomView::setIsUnfold(bool unfold) {
    isUnfold_ = unfold;
    // The bar attaches both widgets after construction, so either one may still be null here.
    if (titleLabel) titleLabel->setTextColor(unfold ? QColor(Qt::red) : QColor(Qt::black));
    if (arrow) arrow->setRotation(unfold ? 180 : 0);
}
