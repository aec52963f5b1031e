/*
 * Builds the terms page in code on a fixed 375 by 667 layout: a back item, a read-only HTML text
 * view and a bottom bar with two buttons. viewDidLoad creates and places each widget and connects
 * each button. All three handlers go through pop, and termsHtml is static, so the text can be read
 * without building the page.
 */
#include "dispatch/AgreementViewController.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBrowser>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

namespace {

// The accent colour is shared by the disagree button's title and border and by the agree button's
// background.
const QColor kAccent(255, 120, 0);

// The app's common back image ("fanhui" when bundled); drawn as a chevron otherwise.
QPixmap backImage() {
    // The bundled image is used when it exists; otherwise a drawn chevron keeps the back item
    // visible.
    QPixmap bundled = platform::ui::imageNamed(QStringLiteral("fanhui"));
    if (!bundled.isNull()) return bundled;
    // The chevron is drawn at twice the logical size, so 12 by 21 points become a 24 by 42 pixel
    // map.
    const qreal dpr = 2;
    QPixmap pixmap(QSize(12, 21) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    // The path runs from the top right to the middle left (10.5 is half of 21) and back to the
    // bottom right.
    path.moveTo(10, 2);
    path.lineTo(2, 10.5);
    path.lineTo(10, 19);
    p.drawPath(path);
    return pixmap;
}

}  // namespace

AgreementViewController::AgreementViewController(QObject* parent)
    : platform::ui::ViewController(parent) {}

void AgreementViewController::viewDidLoad() {
    setTitle(QStringLiteral("服务条款"));
    auto* back = new platform::ui::BarButtonItem(QString(), [this] { backBarButtonClick(); });
    back->setImage(backImage());
    navigationItem()->setLeftBarButtonItem(back);

    QWidget* root = view();
    agreementText = new QTextBrowser(root);
    agreementText->setObjectName(QStringLiteral("agreementText"));
    agreementText->setFrameShape(QFrame::NoFrame);
    // Links in the terms are not followed, so clicking one never replaces the page content.
    agreementText->setOpenLinks(false);
    agreementText->setFont(platform::ui::systemFont(14));
    agreementText->setHtml(termsHtml());
    // The text view fills the space between the 64-point top and the 70-point bar: 667 - 64 - 70 =
    // 533 high.
    agreementText->setGeometry(0, 64, 375, 667 - 64 - 70);

    auto* bar = new platform::ui::View(root);
    bar->setBackgroundColor(QColor(244, 244, 244));
    bar->setGeometry(0, 667 - 70, 375, 70);

    disAgreeButton = new platform::ui::Button(QStringLiteral("不同意"), bar);
    disAgreeButton->setObjectName(QStringLiteral("disAgreeButton"));
    disAgreeButton->setFontSize(17);
    disAgreeButton->setTitleColor(kAccent);
    disAgreeButton->setBackgroundColor(Qt::white);
    disAgreeButton->setBorder(1, kAccent);
    disAgreeButton->setCornerRadius(5);
    // The buttons are two 165-wide boxes: 15 + 165 = 180, then a 15 gap to 195, and 195 + 165 =
    // 360, which leaves 15 on the right of 375.
    disAgreeButton->setGeometry(15, 13, 165, 44);
    QObject::connect(disAgreeButton, &QAbstractButton::clicked, this,
                     [this] { DisAgreeButtonClick(); });

    agreeButton = new platform::ui::Button(QStringLiteral("同意"), bar);
    agreeButton->setObjectName(QStringLiteral("agreeButton"));
    agreeButton->setFontSize(17);
    agreeButton->setTitleColor(Qt::white);
    agreeButton->setBackgroundColor(kAccent);
    // The agree button has no border, unlike the white disagree button, which needs the accent
    // outline.
    agreeButton->setCornerRadius(5);
    agreeButton->setGeometry(195, 13, 165, 44);
    QObject::connect(agreeButton, &QAbstractButton::clicked, this, [this] { AgreeButtonClick(); });
}

// Every way off the page comes through here, so changing how the page closes touches only this
// line.
void AgreementViewController::pop() { askPop(); }

void AgreementViewController::backBarButtonClick() { pop(); }
void AgreementViewController::AgreeButtonClick() { pop(); }
void AgreementViewController::DisAgreeButtonClick() { pop(); }

QString AgreementViewController::termsHtml() {
    return QStringLiteral(
        "<div style='padding:6px 10px; line-height:150%;'>"
        "<h3 style='text-align:center;'>跑客服务条款</h3>"
        "<p>"
        "欢迎使用跑客快递员客户端（以下简称“本软件”）。在注册和使用本软件前，请您仔细阅读以下条款。"
        "您点击“同意”或使用本软件，即表示您已阅读并同意本条款的全部内容。</p>"
        "<p><b>一、服务内容</b><br>本软件为同城跑腿及本地生活服务平台的配送员提供接单、抢单、"
        "配送及结算服务。平台根据配送员的位置推送附近订单，配送员可自主选择接单。</p>"
        "<p><b>二、账号与身份验证</b><br>1. "
        "配送员须使用本人手机号码注册登录，并提交真实、有效的身份信息。"
        "<br>2. 身份信息审核通过后方可接单；账号仅限本人使用，不得转借他人。"
        "<br>3. 请妥善保管手机验证码，因泄露验证码造成的损失由配送员自行承担。</p>"
        "<p><b>三、接单与配送</b><br>1. 配送员接单后应按订单要求及时取货、送达，保证物品完好。"
        "<br>2. 无正当理由不得拒绝已接订单；确需取消的，应及时联系客服。"
        "<br>3. 配送过程中应遵守交通法规，注意人身安全。</p>"
        "<p><b>四、位置信息</"
        "b><br>为向您推送附近订单并计算配送距离，本软件在您接单期间会定期上报您的位置。"
        "您的位置信息仅用于订单调度，不会用于其他用途。</p>"
        "<p><b>五、费用与结算</"
        "b><br>配送费用按平台公布的标准结算，收入可在“我的余额”中查看并申请提现。</p>"
        "<p><b>六、违规处理</"
        "b><br>配送员如有欺诈、恶意刷单、损毁或侵占物品等行为，平台有权暂停或注销其账号，"
        "并依法追究责任。</p>"
        "<p><b>七、其他</b><br>平台有权根据业务需要修改本条款，修改后的条款将在本软件内公布。"
        "如有疑问，请拨打客服电话咨询。</p>"
        "</div>");
}
