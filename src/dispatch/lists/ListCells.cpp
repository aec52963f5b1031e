/*
 * Three fixed-layout row cells, each 375 wide on a grey background with a white rounded card.
 * Helpers create the card's labels, pictures and divider lines as its children and give each one
 * an object name equal to its field name, so it can be found by name. The card starts 10 below the
 * cell's top and is kHeight - 10 tall. Each constructor only lays out empty parts; the lists fill
 * in the texts and pictures.
 */
#include "dispatch/lists/ListCells.h"

#include <QPainter>

#include "dispatch/lists/ListPictures.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace {

const QColor kListGrey(232, 234, 235);
const QColor kText(51, 51, 51);
const QColor kSoftText(120, 120, 120);
const QColor kAccent(255, 120, 0);
const QColor kLine(228, 228, 228);

// The white rounded card a row's parts sit on, `height` points from the cell's top.
platform::ui::View* card(QWidget* cell, int height) {
    auto* v = new platform::ui::View(cell);
    v->setObjectName(QStringLiteral("rowCard"));
    v->setBackgroundColor(Qt::white);
    v->setCornerRadius(8);
    // A 10-point margin on each side: 10 + 355 + 10 = 375.
    v->setGeometry(10, 10, 355, height - 10);
    return v;
}

// Labels are single-line unless `lines` says otherwise.
platform::ui::Label* label(QWidget* parent, const char* name, const QRect& frame, qreal size,
                           const QColor& colour, int lines = 1) {
    auto* l = new platform::ui::Label(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(frame);
    l->setFontSize(size);
    l->setTextColor(colour);
    l->setNumberOfLines(lines);
    // Two-line texts start at the top of their frame, so short ones do not float.
    if (lines != 1) l->setVerticalAlignment(platform::ui::Label::VerticalAlignment::Top);
    return l;
}

lists::PictureView* picture(QWidget* parent, const char* name, const QRect& frame) {
    auto* p = new lists::PictureView(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(frame);
    return p;
}

void line(QWidget* parent, int y) {
    auto* v = new platform::ui::View(parent);
    v->setBackgroundColor(kLine);
    // Inset 12 from both card edges: 12 + 331 + 12 = 355.
    v->setGeometry(12, y, 331, 1);
}

}  // namespace

// Home row layout: type picture at top left, two two-line address labels, a divider at 116, a
// three-line price label, and a full-width grab button at 190.
HomeListCell::HomeListCell(QWidget* parent) : platform::ui::TableViewCell(kReuseId, parent) {
    setBackgroundColor(kListGrey);
    resize(375, kHeight);
    auto* c = card(this, kHeight);
    typeHomeList = picture(c, "typeHomeList", QRect(12, 14, 34, 34));
    homelistStartLabel = label(c, "homelistStartLabel", QRect(56, 20, 287, 44), 15, kText, 2);
    homelistEndLabel = label(c, "homelistEndLabel", QRect(56, 68, 287, 44), 15, kText, 2);
    line(c, 116);
    priceHomelistLabel = label(c, "priceHomelistLabel", QRect(12, 128, 331, 56), 14, kAccent, 3);
    GrabSingleButton = new platform::ui::Button(QString::fromUtf8("抢单"), c);
    GrabSingleButton->setObjectName(QStringLiteral("GrabSingleButton"));
    GrabSingleButton->setGeometry(12, 190, 331, 42);
    GrabSingleButton->setBackgroundColor(QColor(255, 211, 7));
    GrabSingleButton->setTitleColor(Qt::black);
    // A radius of 21 is half of the button's 42 height, which gives it fully round ends.
    GrabSingleButton->setCornerRadius(21);
    GrabSingleButton->setFontSize(17, true);
}

AcceptCell::AcceptCell(QWidget* parent) : platform::ui::TableViewCell(kReuseId, parent) {
    setBackgroundColor(kListGrey);
    resize(375, kHeight);
    auto* c = card(this, kHeight);
    acceptImageView = picture(c, "acceptImageView", QRect(12, 12, 34, 34));
    // The right edge, 223 + 120 = 343, matches the 12-point right margin of the other parts.
    acceptStateLabel = label(c, "acceptStateLabel", QRect(223, 12, 120, 34), 16, kAccent);
    acceptStateLabel->setTextAlignment(Qt::AlignRight);
    acceptStartLabel = label(c, "acceptStartLabel", QRect(12, 60, 331, 44), 15, kText, 2);
    acceptEndLabel = label(c, "acceptEndLabel", QRect(12, 106, 331, 44), 15, kText, 2);
    line(c, 152);
    acceptCntAndMillegeLabel =
        label(c, "acceptCntAndMillegeLabel", QRect(12, 158, 331, 36), 14, kAccent, 2);
    // A single line in softer grey; its alignment is set per row by the list.
    acceptRemarkLabel = label(c, "acceptRemarkLabel", QRect(12, 194, 331, 28), 14, kSoftText);
}

FinishListCell::FinishListCell(QWidget* parent) : platform::ui::TableViewCell(kReuseId, parent) {
    setBackgroundColor(kListGrey);
    resize(375, kHeight);
    auto* c = card(this, kHeight);
    finishOrderImageView = picture(c, "finishOrderImageView", QRect(12, 12, 34, 34));
    // State text in green, set apart from the accent colour used on the accepted list.
    finishStateLabel =
        label(c, "finishStateLabel", QRect(223, 12, 120, 34), 16, QColor(40, 170, 110));
    finishStateLabel->setTextAlignment(Qt::AlignRight);
    finishStartLabel = label(c, "finishStartLabel", QRect(12, 62, 331, 44), 15, kText, 2);
    finishEndLabel = label(c, "finishEndLabel", QRect(12, 114, 331, 44), 15, kText, 2);
    line(c, 170);
    finishPhoneAndEvaluation =
        label(c, "finishPhoneAndEvaluation", QRect(12, 184, 331, 36), 15, kAccent);
}
