/*
 * Builds a filter item row with a text label, a hidden tick picture and a one-point separator, and
 * lays them out on every resize. setIsSelected switches between green text with the tick shown and
 * black text with the tick hidden.
 */
#include "centre/FiltrateCell.h"

#include "centre/ReportPictures.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace {
const QColor kSelectedGreen(46, 170, 80);
}

FiltrateCell::FiltrateCell(QWidget* parent)
    : platform::ui::TableViewCell(QString::fromLatin1(kReuseIdentifier), parent) {
    setObjectName(QStringLiteral("FiltrateCell"));
    titleLab = new platform::ui::Label(this);
    titleLab->setObjectName(QStringLiteral("titleLab"));
    titleLab->setFontSize(16);
    angleImgView = new reports::PictureView(this);
    angleImgView->setObjectName(QStringLiteral("angleImgView"));
    angleImgView->setPicture(QStringLiteral("filtrate_tick"));
    angleImgView->hide();
    auto* line = new platform::ui::View(this);
    line->setObjectName(QStringLiteral("separator"));
    line->setBackgroundColor(QColor(225, 226, 228));
}

void FiltrateCell::setIsSelected(bool selected) {
    isSelected_ = selected;
    titleLab->setTextColor(selected ? kSelectedGreen : QColor(Qt::black));
    angleImgView->setVisible(selected);
}

void FiltrateCell::resizeEvent(QResizeEvent*) {
    // The label leaves 80 points on the right for the tick.
    titleLab->setGeometry(20, 0, width() - 80, height());
    // The 18 x 16 tick is vertically centred. At a row height of 64 its top is (64 - 16) / 2 = 24.
    angleImgView->setGeometry(width() - 40, (height() - 16) / 2, 18, 16);
    // The separator is found by its object name and runs along the bottom edge, indented 15 points
    // from the left.
    if (auto* line = findChild<QWidget*>(QStringLiteral("separator")))
        line->setGeometry(15, height() - 1, width() - 15, 1);
}
