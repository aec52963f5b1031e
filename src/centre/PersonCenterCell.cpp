/*
 * Builds the profile rows at fixed positions on a 375-wide view. makeRow creates white,
 * left-aligned row buttons, and chevron adds a ">" marker. Every label and image laid over a row
 * ignores the mouse, so a tap reaches the row button beneath. Both hotline labels read the number
 * from Settings once, at construction. headPlaceholder returns the bundled head image or, if the
 * bundle has none, draws one.
 */
#include "centre/PersonCenterCell.h"

#include <QPainter>
#include <QPainterPath>

#include "centre/CentreWidgets.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

constexpr int kRowHeight = 50;

// Rows default to 50 high. The leading spaces in each title give the text its indent.
platform::ui::Button* makeRow(QWidget* parent, const QString& objectName, const QString& title,
                              int y, int height = kRowHeight) {
    auto* row = new platform::ui::Button(title, parent);
    row->setObjectName(objectName);
    row->setBackgroundColor(Qt::white);
    row->setTitleColor(centre::darkText());
    row->setFontSize(16);
    row->setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->setGeometry(0, y, 375, height);
    return row;
}

// The marker spans x 330 to 360. Because it ignores the mouse, a click on it reaches the row
// button under it.
platform::ui::Label* chevron(QWidget* parent, int y, int height = kRowHeight) {
    auto* label = centre::makeLabel(parent, {}, QStringLiteral(">"), 16, centre::greyText(),
                                    Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(330, y, 30, height);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A small bank card: a yellow card with a dark stripe.
QPixmap cardPicture() {
    QPixmap picture(QSize(60, 40));
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(centre::yellow());
    painter.drawRoundedRect(QRectF(2, 4, 56, 34), 5, 5);
    painter.setBrush(QColor(60, 60, 60));
    painter.drawRect(QRectF(2, 11, 56, 7));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(8, 25, 16, 7), 2, 2);
    return picture;
}

}  // namespace

QPixmap PersonCenterCell::headPlaceholder() {
    // The bundled picture wins; the drawn disc is used only when the picture is null.
    QPixmap picture = platform::ui::imageNamed(QStringLiteral("wode_touxiang_btn_down.png"));
    if (!picture.isNull()) return picture;
    // A grey disc with a white head and shoulders.
    picture = QPixmap(QSize(128, 128));
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath disc;
    disc.addEllipse(QRectF(0, 0, 128, 128));
    // Clipping to the disc cuts the shoulders ellipse, which reaches y 160, at the disc's edge at
    // 128.
    painter.setClipPath(disc);
    painter.fillRect(QRectF(0, 0, 128, 128), QColor(200, 203, 206));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(40, 24, 48, 48));
    painter.drawEllipse(QRectF(18, 80, 92, 80));
    return picture;
}

PersonCenterCell::PersonCenterCell(QWidget* parent) : platform::ui::View(parent) {
    setObjectName(QStringLiteral("personCenterCell"));
    const QString hotline = platform::Settings::shared().hotline();

    // The head photo row.
    personCenterIconButton =
        makeRow(this, QStringLiteral("personCenterIconButton"), QStringLiteral("   头像"), 10, 90);
    postmanIcon = new platform::ui::ImageView(this);
    postmanIcon->setObjectName(QStringLiteral("postmanIcon"));
    postmanIcon->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFill);
    postmanIcon->setCornerRadius(32);
    postmanIcon->setImage(headPlaceholder());
    postmanIcon->setGeometry(262, 23, 64, 64);
    postmanIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // This marker is the cell's own child, so it takes the row's offset of 10 and height of 90.
    // The later markers are children of their buttons and use y 0.
    chevron(this, 10, 90);

    changePasswordButton =
        makeRow(this, QStringLiteral("changePasswordButton"), QStringLiteral("   修改密码"), 110);
    // As a child of the button, it is positioned relative to the button and moves with it.
    chevron(changePasswordButton, 0);
    changePhoneButton =
        makeRow(this, QStringLiteral("changePhoneButton"), QStringLiteral("   修改电话"), 161);
    chevron(changePhoneButton, 0);

    // The bank card row; a full-time courier's shows the hotline instead.
    changeBankCardButton =
        makeRow(this, QStringLiteral("changeBankCardButton"), QStringLiteral("   绑定银行卡"), 222);
    bankCardIamgeView = new platform::ui::ImageView(changeBankCardButton);
    bankCardIamgeView->setObjectName(QStringLiteral("bankCardIamgeView"));
    bankCardIamgeView->setImage(cardPicture());
    bankCardIamgeView->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
    bankCardIamgeView->setGeometry(290, 13, 36, 24);
    bankCardIamgeView->setAttribute(Qt::WA_TransparentForMouseEvents);
    NewKefuPhoneLabel =
        centre::makeLabel(changeBankCardButton, QStringLiteral("NewKefuPhoneLabel"), hotline, 15,
                          centre::greyText(), Qt::AlignRight | Qt::AlignVCenter);
    NewKefuPhoneLabel->setGeometry(130, 0, 200, kRowHeight);
    NewKefuPhoneLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Starts hidden; the page shows it, and hides the card picture, for a full-time courier.
    platform::ui::setAlpha(NewKefuPhoneLabel, 0);
    chevron(changeBankCardButton, 0);

    // The hotline row.
    ServiceTelButton =
        makeRow(this, QStringLiteral("ServiceTelButton"), QStringLiteral("   客服电话"), 283);
    kefuPhoneLabel = centre::makeLabel(this, QStringLiteral("kefuPhoneLabel"), hotline, 15,
                                       centre::greyText(), Qt::AlignRight | Qt::AlignVCenter);
    // This label is a child of the cell, not of the row button, so hiding ServiceTelButton does
    // not hide it; the page sets both alphas.
    kefuPhoneLabel->setGeometry(130, 283, 200, kRowHeight);
    kefuPhoneLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
}
