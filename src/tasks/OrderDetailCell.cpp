/*
 * Builds the order detail card's fixed layout on a grey background. The constructor stacks five
 * white blocks 10 points apart: number and time, the three steps, the two parties, the figures,
 * and the remark. The last block ends at 674, 10 points above kHeight. Small helpers make each
 * view with its frame, font and colour, and set an object name only when one is passed. The labels
 * and marks that show the order are kept as public fields and start empty or undone; only captions
 * get their text here.
 */
#include "tasks/OrderDetailCell.h"

#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "tasks/OrderPictures.h"

using platform::ui::Label;
using platform::ui::View;

namespace {

const QColor kGrey(232, 234, 235);
const QColor kText(51, 51, 51);
const QColor kSoftText(130, 130, 130);
const QColor kAccent(255, 120, 0);

// A plain white view; it stays unnamed when `name` is null.
View* block(QWidget* parent, const QRect& frame, const char* name = nullptr) {
    auto* v = new View(parent);
    if (name) v->setObjectName(QLatin1String(name));
    v->setGeometry(frame);
    v->setBackgroundColor(Qt::white);
    return v;
}

// Any line count other than 1 pins the text to the top. A short remark or address then starts at
// the top of its taller frame instead of sitting in the middle.
Label* label(QWidget* parent, const char* name, const QString& text, const QRect& frame, qreal size,
             const QColor& colour, int lines = 1) {
    auto* l = new Label(text, parent);
    if (name) l->setObjectName(QLatin1String(name));
    l->setGeometry(frame);
    l->setFontSize(size);
    l->setTextColor(colour);
    l->setNumberOfLines(lines);
    if (lines != 1) l->setVerticalAlignment(Label::VerticalAlignment::Top);
    return l;
}

// Captions are unnamed, 14-point, soft grey labels, and their text is read as UTF-8.
Label* caption(QWidget* parent, const char* text, const QRect& frame) {
    return label(parent, nullptr, QString::fromUtf8(text), frame, 14, kSoftText);
}

tasks::OrderPictureView* mark(QWidget* parent, const char* name, const char* picture,
                              const QRect& frame) {
    auto* v = new tasks::OrderPictureView(parent);
    v->setObjectName(QLatin1String(name));
    v->setGeometry(frame);
    v->setPicture(QLatin1String(picture));
    return v;
}

// Clipping keeps the block's contents inside its 5-point rounded corners.
View* partyBlock(QWidget* parent, const char* name, const QRect& frame) {
    View* v = block(parent, frame, name);
    v->setBorder(2, kGrey);
    v->setCornerRadius(5);
    v->setClipsToBounds(true);
    return v;
}

}  // namespace

// Every frame below assumes a 375-point-wide cell.
OrderDetailCell::OrderDetailCell(QWidget* parent) : platform::ui::TableViewCell(kReuseId, parent) {
    setBackgroundColor(kGrey);
    resize(375, kHeight);

    // Number and time.
    View* head = block(this, QRect(0, 10, 375, 84));
    caption(head, "订单号", QRect(15, 8, 80, 30));
    OrderNoLabel = label(head, "OrderNoLabel", QString(), QRect(95, 8, 265, 30), 15, kText);
    caption(head, "下单时间", QRect(15, 44, 80, 30));
    placeOrderTimeLabel =
        label(head, "placeOrderTimeLabel", QString(), QRect(95, 44, 265, 30), 15, kText);

    // The steps: taken, on the way, finished.
    View* steps = block(this, QRect(0, 104, 375, 104));
    // The first mark is not kept as a field: its picture never changes, unlike the two marks that
    // follow.
    auto* taken = new tasks::OrderPictureView(steps);
    taken->setGeometry(47, 14, 40, 40);
    taken->setPicture(QLatin1String(tasks::kTakingMark));
    buyAndSendLabel =
        label(steps, "buyAndSendLabel", QString(), QRect(17, 62, 100, 28), 14, kAccent);
    buyAndSendLabel->setTextAlignment(Qt::AlignHCenter);
    // The links fill the gaps between the marks: mark 47–87, link 95–155, mark 167–207, link
    // 220–280, mark 288–328. At y 33–35 they cross the marks' middle (14 + 40/2 = 34).
    for (int x : {95, 220}) {
        auto* link = new View(steps);
        link->setBackgroundColor(kGrey);
        link->setGeometry(x, 33, 60, 2);
    }
    // Both later steps start with their undone pictures.
    distributionImageView =
        mark(steps, "distributionImageView", tasks::kDeliveringUndone, QRect(167, 14, 40, 40));
    label(steps, nullptr, QString::fromUtf8("配送中"), QRect(137, 62, 100, 28), 14, kSoftText)
        ->setTextAlignment(Qt::AlignHCenter);
    finishImageView =
        mark(steps, "finishImageView", tasks::kFinishedUndone, QRect(288, 14, 40, 40));
    label(steps, nullptr, QString::fromUtf8("已完成"), QRect(258, 62, 100, 28), 14, kSoftText)
        ->setTextAlignment(Qt::AlignHCenter);

    // The two parties; a tap on a block calls that party.
    View* parties = block(this, QRect(0, 218, 375, 226));
    // Each party block is 98 high: the first at 10–108 and the second at 118–216, inside the
    // 226-point parent.
    OrderDetailAddresserView =
        partyBlock(parties, "OrderDetailAddresserView", QRect(12, 10, 351, 98));
    caption(OrderDetailAddresserView, "取货地址 · 点击联系发件人", QRect(12, 6, 280, 26));
    // Addresses get two lines in 56 points, with the phone icon beside them.
    takeGoodsPlaceLabel = label(OrderDetailAddresserView, "takeGoodsPlaceLabel", QString(),
                                QRect(12, 34, 285, 56), 15, kText, 2);
    mark(OrderDetailAddresserView, "addresserPhoneImageView", tasks::kPhoneIcon,
         QRect(307, 35, 30, 30));
    OrderDetailSenderView = partyBlock(parties, "OrderDetailSenderView", QRect(12, 118, 351, 98));
    caption(OrderDetailSenderView, "收货地址 · 点击联系收件人", QRect(12, 6, 280, 26));
    OrderEndLabel = label(OrderDetailSenderView, "OrderEndLabel", QString(), QRect(12, 34, 285, 56),
                          15, kText, 2);
    mark(OrderDetailSenderView, "receiverPhoneImageView", tasks::kPhoneIcon,
         QRect(307, 35, 30, 30));

    // Figures.
    View* figures = block(this, QRect(0, 454, 375, 126));
    caption(figures, "距离", QRect(15, 8, 120, 30));
    distanceLabel = label(figures, "distanceLabel", QString(), QRect(135, 8, 225, 30), 15, kText);
    // Amounts are right-aligned against their left-aligned captions.
    distanceLabel->setTextAlignment(Qt::AlignRight);
    caption(figures, "商品价格", QRect(15, 48, 120, 30));
    priceLabel = label(figures, "priceLabel", QString(), QRect(135, 48, 225, 30), 15, kText);
    priceLabel->setTextAlignment(Qt::AlignRight);
    // Unlike the other captions, this one is a kept field and already holds its text.
    orderDeatlPaoPrice = label(figures, "orderDeatlPaoPrice", QString::fromUtf8("跑腿费"),
                               QRect(15, 88, 120, 30), 14, kSoftText);
    errandPriceLabel =
        label(figures, "errandPriceLabel", QString(), QRect(135, 88, 225, 30), 16, kAccent);
    errandPriceLabel->setTextAlignment(Qt::AlignRight);

    // Remark.
    View* notes = block(this, QRect(0, 590, 375, 84));
    caption(notes, "备注", QRect(15, 8, 80, 26));
    // The remark gets up to two lines, top-aligned.
    remarkLabel = label(notes, "remarkLabel", QString(), QRect(15, 34, 345, 44), 14, kText, 2);
}
