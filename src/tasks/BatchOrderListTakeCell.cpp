/*
 * Builds the row shown once a batch is picked up. It uses the same card, labels and hairlines as
 * the pre-pick-up row, but the mileage-and-shipping line sits at y 280 in a 30-point frame. Below
 * that line are two outlined buttons: the receiver call button on the left, with a phone picture,
 * and the confirm button on the right.
 */
#include "tasks/BatchOrderListTakeCell.h"

#include "platform/ui/Button.h"
#include "tasks/BatchRowParts.h"
#include "tasks/OrderPictures.h"

using namespace tasks::rows;

namespace {

const QColor kButtonBorder(119, 94, 74);

// Gives every row button the same look: the title and a 1-point border in the shared brown,
// 15-point text and 5-point corners. The caller supplies only the object name, title and frame.
platform::ui::Button* outlinedButton(QWidget* parent, const char* name, const QString& title,
                                     const QRect& frame) {
    auto* b = new platform::ui::Button(title, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(frame);
    b->setTitleColor(kButtonBorder);
    b->setFontSize(15);
    b->setCornerRadius(5);
    b->setBorder(1, kButtonBorder);
    return b;
}

}  // namespace

BatchOrderListTakeCell::BatchOrderListTakeCell(QWidget* parent)
    : platform::ui::TableViewCell(kReuseId, parent) {
    setBackgroundColor(kListGrey);
    resize(375, kHeight);
    auto* c = card(this, kHeight);
    batchOrderTakeIdLabel = label(c, "batchOrderTakeIdLabel", QRect(12, 8, 230, 36), 14, kSoftText);
    batchOrderTakeStateLabel =
        label(c, "batchOrderTakeStateLabel", QRect(243, 8, 100, 36), 16, kAccent);
    batchOrderTakeStateLabel->setTextAlignment(Qt::AlignRight);
    hairline(c, 44);
    batchOrderTakeStartLabel =
        label(c, "batchOrderTakeStartLabel", QRect(12, 58, 331, 46), 15, kText, 2);
    batchOrderTakeEndLabel =
        label(c, "batchOrderTakeEndLabel", QRect(12, 110, 331, 46), 15, kText, 2);
    batchOrderTakePhoneLabel =
        label(c, "batchOrderTakePhoneLabel", QRect(12, 162, 331, 30), 15, kText);
    batchOrderTakeRemarkLabel =
        label(c, "batchOrderTakeRemarkLabel", QRect(12, 200, 331, 66), 14, kSoftText, 3);
    hairline(c, 276);
    batchOrderTakeMileageAndShippingLabel =
        label(c, "batchOrderTakeMileageAndShippingLabel", QRect(12, 280, 331, 30), 16, kAccent);
    batchOrderTakeMileageAndShippingLabel->setTextAlignment(Qt::AlignRight);
    // The two 156-point buttons sit at x 12 and x 187, so there is a 19-point gap between them and
    // the right one ends at 343, the edge the labels share. At y 320 and 40 points high they end
    // at 360, inside the 377-point card.
    contactReceiverPhoneButton = outlinedButton(
        c, "contactReceiverPhoneButton", QString::fromUtf8("联系收件人"), QRect(12, 320, 156, 40));
    contactReceiverPhoneButton->setImage(
        tasks::orderPicture(QLatin1String(tasks::kPhoneIcon), QSize(18, 18)));
    batchOrderSureButton = outlinedButton(c, "batchOrderSureButton", QString::fromUtf8("确认收货"),
                                          QRect(187, 320, 156, 40));
}
