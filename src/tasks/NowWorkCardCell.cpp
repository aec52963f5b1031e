/*
 * The base of the four courier task cards. create and reuseIdentifierFor map a Kind to its
 * subclass and reuse id. The constructor builds the shared widgets: a white title bar with a
 * yellow dot and the heading, and a white body (changeView). The body holds the order number and
 * time, the pick-up and destination rows, two tappable contact boxes, three distances, the prices
 * and a remark. Each subclass puts its own widgets at the top of the body in layoutBody and calls
 * layoutCommon with the y below them. resizeEvent lays the card out again only when its width
 * changes.
 */
#include "tasks/NowWorkCardCell.h"

#include <QResizeEvent>
#include <algorithm>

#include "platform/ui/Label.h"
#include "platform/ui/Mylabel.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/View.h"
#include "tasks/NowWorkBuyCell.h"
#include "tasks/NowWorkDistributionCell.h"
#include "tasks/NowWorkFinishCell.h"
#include "tasks/NowWorkPickCell.h"

using platform::ui::Label;
using platform::ui::View;

namespace {
const QColor kGrey(128, 132, 138);
const QColor kBorder(232, 234, 235);
const QColor kPage(245, 246, 247);
const QColor kYellow(255, 211, 7);
// The left and right inset of every body row; inner widths are w - 30.
constexpr int kMargin = 15;
}  // namespace

// Finish breaks to the return after the switch, so it, and any Kind value outside the four named
// ones, gets a finish card; reuseIdentifierFor below does the same.
NowWorkCardCell* NowWorkCardCell::create(Kind kind) {
    switch (kind) {
        case Kind::Pick:
            return new NowWorkPickCell;
        case Kind::Buy:
            return new NowWorkBuyCell;
        case Kind::Distribution:
            return new NowWorkDistributionCell;
        case Kind::Finish:
            break;
    }
    return new NowWorkFinishCell;
}

QString NowWorkCardCell::reuseIdentifierFor(Kind kind) {
    switch (kind) {
        case Kind::Pick:
            return QStringLiteral("NowWorkPickCellId");
        case Kind::Buy:
            return QStringLiteral("NowWorkBuyCellId");
        case Kind::Distribution:
            return QStringLiteral("NowWorkDistributionCellId");
        case Kind::Finish:
            break;
    }
    return QStringLiteral("NowWorkFinishCellId");
}

// A null name leaves the object name unset, as for the heading label.
Label* NowWorkCardCell::makeLabel(QWidget* parent, const char* name, qreal size,
                                  const QColor& colour) {
    auto* l = new Label(parent);
    if (name) l->setObjectName(QLatin1String(name));
    l->setFontSize(size);
    l->setTextColor(colour);
    return l;
}

Label* NowWorkCardCell::makeCaption(QWidget* parent, const QString& text) {
    auto* l = new Label(text, parent);
    l->setFontSize(12);
    l->setTextColor(kGrey);
    return l;
}

// The cell is given its kind's reuse id, so it matches what a table dequeues for that kind. It
// starts at 375 × 540 until a table sizes it.
NowWorkCardCell::NowWorkCardCell(Kind kind, const Names& n, const QString& heading)
    : platform::ui::TableViewCell(reuseIdentifierFor(kind)), kind_(kind) {
    setBackgroundColor(kPage);
    resize(375, 540);

    // The title bar above the map: the courier's step.
    titleView = new View(this);
    titleView->setObjectName(QLatin1String(n.title));
    titleView->setBackgroundColor(Qt::white);
    titleView->setGeometry(0, 0, 375, kTitleHeight);
    auto* dot = new View(titleView);
    dot->setBackgroundColor(kYellow);
    dot->setCornerRadius(4);
    dot->setGeometry(kMargin, 11, 8, 8);
    headingLabel = makeLabel(titleView, nullptr, 14);
    headingLabel->setFontSize(14, true);
    headingLabel->setText(heading);
    headingLabel->setGeometry(kMargin + 14, 0, 300, kTitleHeight);

    // The movable body below the map.
    changeView = new View(this);
    changeView->setObjectName(QLatin1String(n.change));
    changeView->setBackgroundColor(Qt::white);
    changeView->setGeometry(0, kBodyTop, 375, 540);
    QWidget* body = changeView;

    skuLabel = makeLabel(body, n.sku, 14);
    orderTimeLabel = makeLabel(body, n.orderTime, 12, kGrey);
    orderTimeLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    headerRule_ = new View(body);
    static_cast<View*>(headerRule_)->setBackgroundColor(kBorder);

    // The order of appends fixes the indices layoutCommon reads: 0 取, 1 送, 2 距取货点, 3 路线, 4 订单, 5
    // 商品. Inserting a caption shifts every later index. 跑腿费 is kept apart as errandPriceCaption
    // because it has its own name.
    captions_ << makeCaption(body, QStringLiteral("取"));
    pickUpAddressLabel = makeLabel(body, n.pickUp, 14);
    captions_ << makeCaption(body, QStringLiteral("送"));
    destinationLabel = makeLabel(body, n.destination, 14);

    senderView = new View(body);
    senderView->setObjectName(QLatin1String(n.sender));
    senderTitle_ = new Label(QStringLiteral("联系发件人"), senderView);
    senderTitle_->setFontSize(13);
    senderTitle_->setTextAlignment(Qt::AlignCenter);
    // Mouse events pass through the title to senderView, so a tap on the text still reaches the
    // box's gesture; the receiver's labels below do the same.
    senderTitle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    receiverView = new View(body);
    receiverView->setObjectName(QLatin1String(n.receiver));
    receiverTitle_ = new Label(QStringLiteral("收件人"), receiverView);
    receiverTitle_->setFontSize(13);
    receiverTitle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    receiverPhoneLabel = makeLabel(receiverView, n.receiverPhone, 13);
    receiverPhoneLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (View* box : {senderView, receiverView}) box->setBackgroundColor(Qt::white);
    // The handlers are read at tap time, so they can be set or replaced after construction; if
    // none is set, a tap does nothing.
    platform::ui::TapGesture::attach(senderView, [this] {
        if (onSender) onSender();
    });
    platform::ui::TapGesture::attach(receiverView, [this] {
        if (onReceiver) onReceiver();
    });

    captions_ << makeCaption(body, QStringLiteral("距取货点"));
    takeGoodsDistanceLabel = makeLabel(body, n.takeGoodsDistance, 12);
    captions_ << makeCaption(body, QStringLiteral("路线"));
    arriveDistanceLabel = makeLabel(body, n.arriveDistance, 12);
    captions_ << makeCaption(body, QStringLiteral("订单"));
    orderDistanceLabel = makeLabel(body, n.orderDistance, 12);

    captions_ << makeCaption(body, QStringLiteral("商品"));
    priceLabel = makeLabel(body, n.price, 12);
    errandPriceCaption = makeCaption(body, QStringLiteral("跑腿费"));
    errandPriceCaption->setObjectName(QLatin1String(n.errandCaption));
    errandPriceLabel = makeLabel(body, n.errandPrice, 12, QColor(230, 80, 40));

    remarkLabel = new Mylabel(body);
    remarkLabel->setObjectName(QLatin1String(n.remark));
    remarkLabel->setFontSize(12);
    remarkLabel->setTextColor(kGrey);
}

void NowWorkCardCell::styleBox(View* box) {
    box->setBorder(2, kBorder);
    box->setCornerRadius(5);
    box->setClipsToBounds(true);
}

void NowWorkCardCell::styleRemark() {
    remarkLabel->setTextAlignment(Qt::AlignLeft);
    remarkLabel->setNumberOfLines(0);
    remarkLabel->setVerticalAlignment(0);
}

// The remark's height is at least one line, even for empty text. The whole body is then laid out
// again, because layoutCommon stacks with the remark's current height.
void NowWorkCardCell::sizeRemarkToFit() {
    const int w = remarkLabel->width();
    const int one = remarkLabel->fontMetrics().height();
    remarkLabel->resize(w, std::max(one, remarkLabel->heightForWidth(w)));
    layoutBody(width());
}

// The order number row and rule always sit at the body's top, whatever `top` is. For w = 375 the
// number takes 15..166 and the time 208..360, leaving room for the fold arrow. The boxes are (345
// - 9) / 2 = 168 wide, at x 15 and 192. The distance columns are 115 wide, at x 15, 130 and 245.
// From top 154 the rows fall at 154, 178, 206, 250, 272 and 296.
int NowWorkCardCell::layoutCommon(int top, int w) {
    const int inner = w - 2 * kMargin;
    // The order number and time, either side of the fold arrow.
    skuLabel->setGeometry(kMargin, 0, w / 2 - 15 - kMargin - 6, 34);
    orderTimeLabel->setGeometry(w / 2 + 21, 0, w - kMargin - (w / 2 + 21), 34);
    headerRule_->setGeometry(0, 34, w, 1);

    int y = top;
    captions_[0]->setGeometry(kMargin, y, 16, 22);
    pickUpAddressLabel->setGeometry(kMargin + 20, y, inner - 20, 22);
    captions_[1]->setGeometry(kMargin, y + 24, 16, 22);
    destinationLabel->setGeometry(kMargin + 20, y + 24, inner - 20, 22);
    y += 52;

    const int boxWidth = (inner - 9) / 2;
    senderView->setGeometry(kMargin, y, boxWidth, 36);
    senderTitle_->setGeometry(0, 0, boxWidth, 36);
    receiverView->setGeometry(w - kMargin - boxWidth, y, boxWidth, 36);
    receiverTitle_->setGeometry(10, 0, 44, 36);
    receiverPhoneLabel->setGeometry(56, 0, boxWidth - 60, 36);
    y += 44;

    // Distances: courier to the pick-up point, the route, the order's own.
    const int third = inner / 3;
    const struct {
        Label* caption;
        Label* value;
        int captionWidth;
    } distances[] = {{captions_[2], takeGoodsDistanceLabel, 50},
                     {captions_[3], arriveDistanceLabel, 26},
                     {captions_[4], orderDistanceLabel, 26}};
    for (int i = 0; i < 3; ++i) {
        const int x = kMargin + i * third;
        distances[i].caption->setGeometry(x, y, distances[i].captionWidth, 20);
        distances[i].value->setGeometry(x + distances[i].captionWidth + 4, y,
                                        third - distances[i].captionWidth - 6, 20);
    }
    y += 22;
    captions_[5]->setGeometry(kMargin, y, 26, 20);
    priceLabel->setGeometry(kMargin + 30, y, third - 32, 20);
    errandPriceCaption->setGeometry(kMargin + third, y, 38, 20);
    errandPriceLabel->setGeometry(kMargin + third + 42, y, third - 44, 20);
    y += 24;
    // A remark that was never sized (height 0) takes 20.
    const int remarkHeight = remarkLabel->height() > 0 ? remarkLabel->height() : 20;
    remarkLabel->setGeometry(kMargin, y, inner, remarkHeight);
    // Returns the content's bottom, at least 44 below the remark's top; a 20-high remark at 296
    // gives 340.
    return y + std::max(44, remarkHeight + 8);
}

// Height changes, such as the fold moving the body, cause no new layout. Only a width different
// from the last laid-out one runs layoutBody again.
void NowWorkCardCell::resizeEvent(QResizeEvent* event) {
    platform::ui::TableViewCell::resizeEvent(event);
    // The title bar and the body follow the card's width; their place and height are the
    // fold's (NowWorkCardFolding).
    const int w = width();
    titleView->resize(w, titleView->height());
    changeView->resize(w, changeView->height());
    if (w == laidOutWidth_) return;
    laidOutWidth_ = w;
    layoutBody(w);
}
