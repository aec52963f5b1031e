/*
 * Builds the job card of the detail screen on the grey row. A white info panel 292 points high at
 * y 10 holds the names, address, phone, remark and price. A white state panel runs from y 312 down
 * to kContentHeight and holds the state title, state text, operation picture and the two buttons.
 * Local helpers make the named labels, the fixed captions and the divider lines. Only the member
 * widgets are kept for the controller to fill.
 */
#include "tasks/jobs/BusinessOrderDetailsCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

using platform::ui::Button;
using platform::ui::Label;
using platform::ui::View;

namespace {

const QColor kGrey(232, 234, 235);
const QColor kCaption(140, 140, 140);
const QColor kLine(226, 226, 226);

// Makes a named label with its frame and font size; the caller sets colour and alignment.
Label* label(QWidget* parent, const char* name, QRect frame, qreal size, bool bold = false) {
    auto* l = new Label(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(frame);
    l->setFontSize(size, bold);
    return l;
}

// Captions are not returned because their text never changes. They are top-aligned to line up with
// the first line of the two- and three-line values beside them.
void caption(QWidget* parent, const QString& text, QRect frame) {
    auto* l = new Label(text, parent);
    l->setGeometry(frame);
    l->setFontSize(14);
    l->setTextColor(kCaption);
    l->setVerticalAlignment(Label::VerticalAlignment::Top);
}

// Spans x 15 to 360, leaving 15 points on each side of the 375-wide panel.
void line(QWidget* parent, int y) {
    auto* v = new View(parent);
    v->setBackgroundColor(kLine);
    v->setGeometry(15, y, 345, 1);
}

}  // namespace

BusinessOrderDetailsCell::BusinessOrderDetailsCell(QWidget* parent)
    : platform::ui::TableViewCell(kReuseId, parent) {
    setObjectName(QStringLiteral("BusinessOrderDetailsCell"));
    setBackgroundColor(kGrey);

    // What, where, who, what for and how much.
    auto* info = new View(this);
    info->setBackgroundColor(Qt::white);
    // 292 points ends just below the price label, which runs from y 252 to 284.
    info->setGeometry(0, 10, 375, 292);
    businessInPcategoryNameLabel =
        label(info, "businessInPcategoryNameLabel", {15, 12, 345, 28}, 19, true);
    businessCategoryNameLabel = label(info, "businessCategoryNameLabel", {15, 42, 345, 22}, 15);
    businessCategoryNameLabel->setTextColor(QColor(102, 102, 102));
    line(info, 74);
    caption(info, QStringLiteral("服务地址"), {15, 86, 70, 20});
    // 44 points high gives room for the two lines set just below at size 15.
    businessAddressLabel = label(info, "businessAddressLabel", {90, 84, 270, 44}, 15);
    businessAddressLabel->setNumberOfLines(2);
    businessAddressLabel->setVerticalAlignment(Label::VerticalAlignment::Top);
    caption(info, QStringLiteral("联系电话"), {15, 138, 70, 20});
    businessContactPhoneLabel = label(info, "businessContactPhoneLabel", {90, 136, 270, 22}, 15);
    caption(info, QStringLiteral("备注"), {15, 170, 70, 20});
    // 66 points high, for the three lines allowed below.
    businessRemarkLabel = label(info, "businessRemarkLabel", {90, 168, 270, 66}, 15);
    businessRemarkLabel->setNumberOfLines(3);
    businessRemarkLabel->setVerticalAlignment(Label::VerticalAlignment::Top);
    line(info, 244);
    caption(info, QStringLiteral("服务价格"), {15, 260, 70, 20});
    businessPriceLabel = label(info, "businessPriceLabel", {90, 252, 270, 32}, 20, true);
    businessPriceLabel->setTextColor(QColor(255, 120, 0));
    // The price is formatted to two decimals, starting at zero.
    businessPriceLabel->setText(QString::asprintf("￥ %.2f", 0.0));

    // The state panel.
    auto* state = new View(this);
    state->setBackgroundColor(Qt::white);
    // 590 − 312 leaves 278 points. The buttons end at 226 + 40 = 266, inside the panel.
    state->setGeometry(0, 312, 375, kContentHeight - 312);
    businessChangeStateLabel =
        label(state, "businessChangeStateLabel", {15, 16, 345, 30}, 22, true);
    businessChangeStateLabel->setTextAlignment(Qt::AlignHCenter);
    businessStateContentLabel = label(state, "businessStateContentLabel", {30, 50, 315, 66}, 15);
    businessStateContentLabel->setNumberOfLines(3);
    businessStateContentLabel->setTextAlignment(Qt::AlignHCenter);
    businessStateContentLabel->setVerticalAlignment(Label::VerticalAlignment::Top);
    businessStateContentLabel->setTextColor(QColor(90, 90, 90));
    // Built without a picture.
    operationImageView = new platform::ui::ImageView(state);
    operationImageView->setObjectName(QStringLiteral("operationImageView"));
    // x 142 with width 90 centres it near the middle of 375.
    operationImageView->setGeometry(142, 122, 90, 90);
    operationImageView->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);

    const QColor yellow(253, 203, 14);
    shareButton = new Button(QStringLiteral("分享"), state);
    shareButton->setObjectName(QStringLiteral("shareButton"));
    // The two 145-wide buttons span 30 to 175 and 200 to 345, with a 25-point gap between them.
    shareButton->setGeometry(30, 226, 145, 40);
    continueButton = new Button(QStringLiteral("继续接单"), state);
    continueButton->setObjectName(QStringLiteral("continueButton"));
    continueButton->setGeometry(200, 226, 145, 40);
    for (Button* b : {shareButton, continueButton}) {
        b->setBorder(1, yellow);
        b->setCornerRadius(6);
        b->setFontSize(16);
        b->setTitleColor(QColor(60, 60, 60));
        // Alpha 0 keeps both buttons hidden until the controller raises it.
        platform::ui::setAlpha(b, 0);
    }
}
