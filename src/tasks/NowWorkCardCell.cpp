#include "tasks/NowWorkCardCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mylabel.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/View.h"

using platform::ui::Label;
using platform::ui::View;

namespace {

// Widget names of each kind, by role, in the order of NamesByKind's fields.
struct NamesByKind {
    const char* receiverPhone;
    const char* sku;
    const char* orderTime;
    const char* pickUp;
    const char* destination;
    const char* orderDistance;
    const char* price;
    const char* errandPrice;
    const char* errandCaption;
    const char* remark;
    const char* takeGoodsDistance;
    const char* arriveDistance;
    const char* sender;
    const char* receiver;
    const char* change;
    const char* title;
};

const NamesByKind& namesOf(NowWorkCardCell::Kind kind) {
    static const NamesByKind pick{"NowWorkFinishArriveTakeGoodsPhone",
                                  "NowWorkFinishArriveSku",
                                  "NowWorkFinishArrivePayAtTime",
                                  "NowWorkFinishArriveGetGoodsAddress",
                                  "NowWorkFinishArriveTakeGoodsAddress",
                                  "NowWorkFinishArriveDistancelabel",
                                  "NowWorkFinishArrivePriceLabel",
                                  "NowWorkFinishArriveRunPricelabel",
                                  "NowWorkFinishRunTitleLabel",
                                  "NowWorkFinishArriveRemarkLabel",
                                  "pickTakeGoodsDistanceLabel",
                                  "pickArriveDistanceLabel",
                                  "nowWorkPickAddresserPhoneView",
                                  "nowWorkPickReceiverView",
                                  "NowWorkArriveChangeView",
                                  "NowWorkAriveTitleView"};
    static const NamesByKind buy{"NowWorkBuyReceivingPhoneLabel",
                                 "NowWorkBuyOrderSku",
                                 "NowWorkBuyplaceOrderTimeLabel",
                                 "NowWorkBuytakeGoodsPlaceLabel",
                                 "NowWorkBuyOrderEndLabel",
                                 "NowWorkBuyDistanceLabel",
                                 "NowWorkBuyPriceLabel",
                                 "NowWorkBuyErrandPriceLabel",
                                 "NowWorkOrderDeatlPaoPriceLabel",
                                 "NowWorkBuyRemarkLabel",
                                 "claimGoodsDistanceLabel",
                                 "arriveDistanceLabel",
                                 "contactAddresserView",
                                 "contactRecipientsView",
                                 "NowWorkChangeView",
                                 "NowWorkBuyTitleView"};
    static const NamesByKind distribution{"NowWorkDistributionReceivingPhoneLabel",
                                          "NowWorkDistributionOrderSku",
                                          "NowWorkDistributionplaceOrderTimeLabel",
                                          "NowWorkDistributiontakeGoodsPlaceLabel",
                                          "NowWorkDistributionOrderEndLabel",
                                          "NowWorkDistributionDistanceLabel",
                                          "NowWorkDistributionPriceLabel",
                                          "NowWorkDistributionErrandPriceLabel",
                                          "NowWorkDistributionOrderDeatlPaoPriceLabel",
                                          "NowWorkDistributionRemarkLabel",
                                          "distributionTakeGoodsDistanceLabel",
                                          "distributionArriveDistanceLabel",
                                          "NowWorkDistributionSenderView",
                                          "NowWorkDistributionReceiverView",
                                          "NowWorkDistributionChangeView",
                                          "NowWorkDisTitleView"};
    static const NamesByKind finish{"NowWorkFinishReceivingPhoneLabel",
                                    "NowWorkFinishOrderSku",
                                    "NowWorkFinishplaceOrderTimeLabel",
                                    "NowWorkFinishtakeGoodsPlaceLabel",
                                    "NowWorkFinishOrderEndLabel",
                                    "NowWorkFinishDistanceLabel",
                                    "NowWorkFinishPriceLabel",
                                    "NowWorkFinishErrandPriceLabel",
                                    "NowWorkFinishOrderDeatlPaoPriceLabel",
                                    "NowWorkFinishRemarkLabel",
                                    "finishTakeGoodsDistanceLabel",
                                    "finishArriveDistanceLabel",
                                    "NowWorkFinishSenderView",
                                    "NowWorkFinishReceiverView",
                                    "NowWorkFinishChangeView",
                                    "NowWorkFinishTitleView"};
    switch (kind) {
        case NowWorkCardCell::Kind::Pick:
            return pick;
        case NowWorkCardCell::Kind::Buy:
            return buy;
        case NowWorkCardCell::Kind::Distribution:
            return distribution;
        case NowWorkCardCell::Kind::Finish:
            break;
    }
    return finish;
}

const QColor kGrey(120, 120, 120);
const QColor kBorder(232, 234, 235);
const QColor kYellow(255, 211, 7);

Label* label(QWidget* parent, const char* name, const QRect& frame, qreal size,
             const QColor& colour = Qt::black) {
    auto* l = new Label(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(frame);
    l->setFontSize(size);
    l->setTextColor(colour);
    return l;
}

Label* caption(QWidget* parent, const QString& text, const QRect& frame) {
    auto* l = new Label(text, parent);
    l->setGeometry(frame);
    l->setFontSize(12);
    l->setTextColor(kGrey);
    return l;
}

View* box(QWidget* parent, const char* name, const QRect& frame, const QString& title,
          int titleWidth) {
    auto* v = new View(parent);
    v->setObjectName(QLatin1String(name));
    v->setGeometry(frame);
    v->setBackgroundColor(Qt::white);
    v->setCornerRadius(5);
    v->setBorder(2, kBorder);
    v->setClipsToBounds(true);
    auto* l = new Label(title, v);
    l->setGeometry(10, 0, titleWidth, frame.height());
    l->setFontSize(13);
    l->setTextAlignment(titleWidth < frame.width() - 20 ? Qt::AlignLeft : Qt::AlignHCenter);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return v;
}

}  // namespace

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

NowWorkCardCell::NowWorkCardCell(Kind kind, const QString& reuseIdentifier, QWidget* parent)
    : platform::ui::TableViewCell(reuseIdentifier, parent), kind_(kind) {
    const NamesByKind& n = namesOf(kind);
    setBackgroundColor(QColor(245, 246, 247));

    titleView = new View(this);
    titleView->setObjectName(QLatin1String(n.title));
    titleView->setBackgroundColor(Qt::white);
    titleView->setGeometry(0, 270, 375, 36);
    skuLabel = label(titleView, n.sku, QRect(15, 0, 190, 36), 14);
    orderTimeLabel = label(titleView, n.orderTime, QRect(205, 0, 155, 36), 12, kGrey);
    orderTimeLabel->setTextAlignment(Qt::AlignRight);

    changeView = new View(this);
    changeView->setObjectName(QLatin1String(n.change));
    changeView->setBackgroundColor(Qt::white);
    changeView->setGeometry(0, 307, 375, 233);
    QWidget* body = changeView;

    caption(body, QStringLiteral("取"), QRect(15, 4, 16, 22));
    pickUpAddressLabel = label(body, n.pickUp, QRect(34, 4, 326, 22), 14);
    caption(body, QStringLiteral("送"), QRect(15, 28, 16, 22));
    destinationLabel = label(body, n.destination, QRect(34, 28, 326, 22), 14);

    caption(body, QStringLiteral("距取货点"), QRect(15, 52, 52, 20));
    takeGoodsDistanceLabel = label(body, n.takeGoodsDistance, QRect(67, 52, 60, 20), 12);
    caption(body, QStringLiteral("路线"), QRect(130, 52, 28, 20));
    arriveDistanceLabel = label(body, n.arriveDistance, QRect(158, 52, 62, 20), 12);
    caption(body, QStringLiteral("订单"), QRect(225, 52, 28, 20));
    orderDistanceLabel = label(body, n.orderDistance, QRect(253, 52, 107, 20), 12);

    caption(body, QStringLiteral("商品"), QRect(15, 72, 28, 20));
    priceLabel = label(body, n.price, QRect(45, 72, 80, 20), 12);
    errandPriceCaption = caption(body, QStringLiteral("跑腿费"), QRect(130, 72, 40, 20));
    errandPriceCaption->setObjectName(QLatin1String(n.errandCaption));
    errandPriceLabel = label(body, n.errandPrice, QRect(172, 72, 80, 20), 12);

    remarkLabel = new Mylabel(body);
    remarkLabel->setObjectName(QLatin1String(n.remark));
    remarkLabel->setGeometry(15, 92, 345, 20);
    remarkLabel->setFontSize(12);
    remarkLabel->setTextColor(kGrey);
    remarkLabel->setNumberOfLines(0);
    remarkLabel->setVerticalAlignment(0);

    senderView = box(body, n.sender, QRect(15, 116, 168, 34), QStringLiteral("联系发件人"), 148);
    receiverView = box(body, n.receiver, QRect(192, 116, 168, 34), QStringLiteral("收件人"), 44);
    receiverPhoneLabel = label(receiverView, n.receiverPhone, QRect(56, 0, 106, 34), 13);
    receiverPhoneLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    platform::ui::TapGesture::attach(senderView, [this] {
        if (onSender) onSender();
    });
    platform::ui::TapGesture::attach(receiverView, [this] {
        if (onReceiver) onReceiver();
    });

    stepLabel = label(body, "nowWorkStepLabel", QRect(15, 158, 345, 22), 13, QColor(80, 80, 80));

    if (kind == Kind::Pick) {
        arriveGetGoodsLabel =
            label(body, "NowWorkFinishArriveGetGoodsLabel", QRect(15, 182, 345, 40), 13, kGrey);
        arriveGetGoodsLabel->setNumberOfLines(2);
    }
    if (kind == Kind::Buy) {
        instructionLabel = label(body, "NowWorkOrderBuyShuomingLabel", QRect(15, 154, 270, 22), 13);
        advanceLabel =
            label(body, "NowWorkBuyDianFuLabel", QRect(285, 154, 75, 22), 13, QColor(230, 60, 50));
        advanceLabel->setTextAlignment(Qt::AlignRight);
        informationView = new View(body);
        informationView->setObjectName(QStringLiteral("informationView"));
        informationView->setGeometry(15, 178, 345, 52);
        informationView->setCornerRadius(5);
        informationView->setBorder(2, kBorder);
        informationView->setClipsToBounds(true);
        platform::ui::ImageView** slotViews[] = {&firstImageView, &secondImageView,
                                                 &thirdImageView};
        const char* names[] = {"firstImageView", "secondImageView", "thirdImageView"};
        for (int i = 0; i < 3; ++i) {
            auto* slot = new platform::ui::ImageView(informationView);
            slot->setObjectName(QLatin1String(names[i]));
            slot->setGeometry(8 + i * 52, 4, 44, 44);
            slot->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFill);
            slot->setCornerRadius(4);
            platform::ui::TapGesture::attach(slot, [this, i] {
                if (onPhotoSlot) onPhotoSlot(i + 1);
            });
            *slotViews[i] = slot;
        }
        // Slots 2 and 3 are revealed by the picks.
        platform::ui::setAlpha(secondImageView, 0);
        platform::ui::setAlpha(thirdImageView, 0);
        stepLabel->hide();
    }
    if (kind == Kind::Finish) {
        shareButton = new platform::ui::Button(QStringLiteral("分享给好友"), body);
        shareButton->setObjectName(QStringLiteral("NowWorkFinishShareButton"));
        shareButton->setGeometry(15, 184, 345, 38);
        shareButton->setBorder(1, kYellow);
        shareButton->setCornerRadius(5);
        shareButton->setFontSize(14);
        connect(shareButton, &QAbstractButton::clicked, this, [this] {
            if (onShare) onShare();
        });
    }
}
