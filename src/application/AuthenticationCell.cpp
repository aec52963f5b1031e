/*
 * Builds the identity form row at fixed coordinates: a tinted banner with a heading and a tip,
 * five caption-and-field rows stepping 60 points down from y 170, and a full-width next button
 * below them. The fields and the button are public members that the controller wires up after
 * construction, since the cell connects no signals itself. The city row is a bordered label that
 * starts at kCityPlaceholder, and the controller compares against that exact text to tell whether
 * a city was picked.
 */
#include "application/AuthenticationCell.h"

#include <QLineEdit>

#include "application/ApplicationViews.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

using namespace platform::ui;

AuthenticationCell::AuthenticationCell(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AuthenticationCell"));
    // Automatic filling with a white Window colour makes the row paint an opaque white background
    // under the banner and fields.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto* banner = new View(this);
    banner->setObjectName(QStringLiteral("bannerView"));
    banner->setBackgroundColor(QColor(255, 248, 222));
    banner->setGeometry(0, 0, 375, 150);
    auto* heading = new Label(QStringLiteral("成为跑客"), banner);
    heading->setFontSize(24, true);
    heading->setTextColor(QColor(60, 60, 60));
    heading->setGeometry(20, 34, 335, 36);
    auto* tip = new Label(QStringLiteral("请如实填写您的身份信息，审核通过后即可接单"), banner);
    tip->setFontSize(14);
    tip->setTextColor(QColor(120, 110, 80));
    tip->setNumberOfLines(0);
    tip->setGeometry(20, 80, 335, 44);

    // Captions take x 20 to 100, so fields start at 100; a width of 255 ends them at 355, leaving
    // the same 20-point margin on the right of the 375-wide row.
    const int x = 100, w = 255, h = 40;
    int y = 170;
    application::makeCaption(this, QStringLiteral("姓名"), QRect(20, y, 80, h));
    userNameTextField = application::makeTextField(this, QStringLiteral("userNameTextField"),
                                                   QStringLiteral("请输入您的真实姓名"));
    userNameTextField->setGeometry(x, y, w, h);
    y += 60;
    application::makeCaption(this, QStringLiteral("身份证号"), QRect(20, y, 80, h));
    IdCardTextField = application::makeTextField(this, QStringLiteral("IdCardTextField"),
                                                 QStringLiteral("请输入您的身份证号"));
    IdCardTextField->setGeometry(x, y, w, h);
    y += 60;
    application::makeCaption(this, QStringLiteral("所在城市"), QRect(20, y, 80, h));
    cityLabel = new application::BorderedLabel(this);
    cityLabel->setObjectName(QStringLiteral("cityLabel"));
    // The label starts as the placeholder constant, and the picker later writes two leading spaces
    // before the city as well, so placeholder and picked text share the same indent.
    cityLabel->setText(kCityPlaceholder);
    cityLabel->setTextColor(QColor(90, 90, 90));
    cityLabel->setGeometry(x, y, w, h);
    y += 60;
    application::makeCaption(this, QStringLiteral("设置密码"), QRect(20, y, 80, h));
    passWordTextField = application::makeTextField(this, QStringLiteral("passWordTextField"),
                                                   QStringLiteral("6到10位密码"));
    passWordTextField->setGeometry(x, y, w, h);
    y += 60;
    application::makeCaption(this, QStringLiteral("确认密码"), QRect(20, y, 80, h));
    oncePassWordTextField = application::makeTextField(
        this, QStringLiteral("oncePassWordTextField"), QStringLiteral("请再次输入密码"));
    oncePassWordTextField->setGeometry(x, y, w, h);
    // The rows sit at y 170, 230, 290, 350 and 410; the extra 20 puts the button at 490, and it
    // ends at 536, inside the 594-point row height.
    y += 80;
    nextButton = new Button(QStringLiteral("下一步"), this);
    nextButton->setObjectName(QStringLiteral("nextButton"));
    nextButton->setFontSize(18, true);
    nextButton->setTitleColor(Qt::white);
    nextButton->setBackgroundColor(application::yellow());
    nextButton->setCornerRadius(6);
    nextButton->setGeometry(20, y, 335, 46);
    // Must come last because it dereferences the four field pointers, which stay null until the
    // calls above create them.
    configureTextfFieldBoard();
}

void AuthenticationCell::configureTextfFieldBoard() {
    // The borders are part of the fields' and the label's look (see ApplicationViews);
    // "Done" is what Return does on a desktop.
    for (QLineEdit* field :
         {userNameTextField, IdCardTextField, passWordTextField, oncePassWordTextField})
        field->setProperty("returnKeyType", QStringLiteral("Done"));
}
