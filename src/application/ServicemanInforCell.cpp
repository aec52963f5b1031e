/*
 * Builds the service provider's identity form as one fixed-layout white widget: a pale yellow
 * banner with a wrapping hint, then six caption-and-field rows made from a single table. Each
 * table entry also gives the widget its object name and stores it in its public member. The
 * constructor ends by calling configureTextfFieldBoard, which needs every field to exist already.
 */
#include "application/ServicemanInforCell.h"

#include <QLineEdit>

#include "application/ApplicationViews.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

using namespace platform::ui;

ServicemanInforCell::ServicemanInforCell(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ServicemanInforCell"));
    // Auto-fill plus a white Window colour gives the cell an opaque white background behind the
    // rows.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto* banner = new View(this);
    banner->setBackgroundColor(QColor(255, 248, 222));
    banner->setGeometry(0, 0, 375, 80);
    auto* tip = new Label(QStringLiteral("请填写服务人员身份信息，审核通过后即可接单"), banner);
    tip->setFontSize(14);
    tip->setTextColor(QColor(120, 110, 80));
    tip->setNumberOfLines(0);
    tip->setGeometry(20, 16, 335, 48);

    // One form row: the member to fill, the widget's object name, its caption and its placeholder.
    struct Field {
        QLineEdit** field;
        const char* name;
        const char* caption;
        const char* placeholder;
    };
    const Field fields[] = {
        {&userNameTextField, "userNameTextField", "姓名", "请输入您的真实姓名"},
        {&IdCardTextField, "IdCardTextField", "身份证号", "请输入您的身份证号"},
        {&servicesYears, "servicesYears", "工作年限", "请选择工作年限"},
        {&cityTextField, "cityTextField", "所在城市", "请选择城市"},
        {&passWordTextField, "passWordTextField", "设置密码", "请输入密码"},
        {&oncePassWordTextField, "oncePassWordTextField", "确认密码", "请再次输入密码"},
    };
    // Rows start below the 80-high banner and step 60 (a 40-high row plus a 20 gap), so they sit
    // at 100, 160, 220, 280, 340 and 400. The caption sits at x 20 and is 80 wide; the field sits
    // at x 100, is 255 wide and ends 20 short of the 375 width.
    int y = 100;
    for (const Field& f : fields) {
        application::makeCaption(this, QString::fromUtf8(f.caption), QRect(20, y, 80, 40));
        *f.field = application::makeTextField(this, QString::fromLatin1(f.name),
                                              QString::fromUtf8(f.placeholder));
        (*f.field)->setGeometry(100, y, 255, 40);
        y += 60;
    }
    servicesYears->setReadOnly(true);  // chosen from the list only
    configureTextfFieldBoard();
}

// Sets the returnKeyType property to "Done" on five fields; cityTextField is not among them. It
// dereferences each member, so it must run after the constructor has created them.
void ServicemanInforCell::configureTextfFieldBoard() {
    for (QLineEdit* field : {userNameTextField, IdCardTextField, passWordTextField,
                             oncePassWordTextField, servicesYears})
        field->setProperty("returnKeyType", QStringLiteral("Done"));
}
