/*
 * Builds the newer referral page, with the tabs "推荐用户" and "推荐跑客" and a share button below them.
 * `numberMark` records the tab in front (1 users, 0 couriers) and chooses what the share button
 * sends. The tab views are created after the buttons and lowered beneath them. Each tab button
 * sets its colours and `numberMark`, then raises its own view.
 */
#include "centre/RecommendControllerNew.h"

#include <QUrl>
#include <QWidget>

#include "centre/CentrePictures.h"
#include "centre/CentreWidgets.h"
#include "centre/ErWeiMaViewNew.h"
#include "centre/ReferralCode.h"
#include "centre/SMSViewNew.h"
#include "platform/log/Log.h"
#include "platform/share/ShareSheet.h"
#include "platform/ui/Button.h"

RecommendControllerNew::RecommendControllerNew(QObject* parent)
    : platform::ui::ViewController(parent) {}

void RecommendControllerNew::viewWillAppear(bool) { ReferralCode::drawWaitingCodes(view()); }

void RecommendControllerNew::viewDidLoad() {
    setTitle(QString::fromUtf8("有奖推荐"));
    // The back button goes through `returnUp`, which asks the navigation to pop this page.
    centre::setBackButton(this, [this] { returnUp(); });
    QWidget* root = view();
    const int w = root->width(), h = root->height();

    auto tabButton = [&](const char* name, const char* title, int x) {
        auto* button = new platform::ui::Button(QString::fromUtf8(title), root);
        button->setObjectName(QString::fromLatin1(name));
        button->setTitleColor(centre::darkText());
        button->setFontSize(16);
        button->setGeometry(x, 64, w / 2, 40);
        return button;
    };
    erWeiMaButton = tabButton("erWeiMaButton", "推荐用户", 0);
    SMSButton = tabButton("SMSButton", "推荐跑客", w / 2);
    shareButton = centre::makeYellowButton(root, QStringLiteral("shareButton"),
                                           QString::fromUtf8("分享"), 17);
    // The share button has 15-point side margins and is 44 tall, leaving 14 points below it. For
    // example, with h 568 it sits at y 510.
    shareButton->setGeometry(15, h - 58, w - 30, 44);
    connect(shareButton, &QAbstractButton::clicked, this, [this] { shareButtonAction(); });

    // The tab area runs from y 104 to h-66, ending 8 points above the share button. For example,
    // with h 568 the tabs are 398 tall.
    erWeiMa = new ErWeiMaViewNew(QRect(0, 104, w, h - 170), root);
    smsView = new SMSViewNew(QRect(0, 104, w, h - 170), root);
    // Both under everything else of the page, the tab to show on top of the other.
    if (selectState == 0) {
        erWeiMaButton->setBackgroundColor(centre::yellow());
        SMSButton->setBackgroundColor(Qt::white);
        erWeiMa->lower();
        smsView->lower();
        numberMark = 1;
    } else {
        SMSButton->setBackgroundColor(centre::yellow());
        erWeiMaButton->setBackgroundColor(Qt::white);
        smsView->lower();
        erWeiMa->lower();
        numberMark = 0;
    }
    connect(erWeiMaButton, &QAbstractButton::clicked, this, [this] { exChangeViews1(); });
    connect(SMSButton, &QAbstractButton::clicked, this, [this] { exChangeViews2(); });
    shareButton->setCornerRadius(5);
}

void RecommendControllerNew::returnUp() { askPop(); }

// `raise` puts the view above every sibling, buttons included. Its area does not overlap the tab
// buttons or the share button, so they stay visible.
void RecommendControllerNew::exChangeViews1() {
    erWeiMaButton->setBackgroundColor(centre::yellow());
    SMSButton->setBackgroundColor(Qt::white);
    numberMark = 1;
    erWeiMa->raise();
}

void RecommendControllerNew::exChangeViews2() {
    erWeiMaButton->setBackgroundColor(Qt::white);
    SMSButton->setBackgroundColor(centre::yellow());
    numberMark = 0;
    smsView->raise();
}

platform::ShareContent RecommendControllerNew::userShare() {
    platform::ShareContent content;
    content.text = QString::fromUtf8(
        "Brisko，效率担当！送你100元优惠劵，帮你买，帮你送，帮你取，同城高效速达~！");
    content.title = QString::fromUtf8("Brisko帮你高效配送");
    content.url = QUrl(ReferralCode::userLink());
    content.image = centre::picture(QStringLiteral("erweimapaoke")).toImage();
    content.mediaType = 2;
    return content;
}

platform::ShareContent RecommendControllerNew::courierShare() {
    platform::ShareContent content;
    content.text =
        QString::fromUtf8("高薪自由兼职，月入万元，轻松赚大钱！点击加入Brisko，开启赚钱之旅！");
    content.title = QString::fromUtf8("Brisko百万现金招募跑客");
    content.url = QUrl(ReferralCode::courierLink());
    content.image = centre::picture(QStringLiteral("erweimapaoke")).toImage();
    content.mediaType = 2;
    return content;
}

void RecommendControllerNew::shareButtonAction() {
    // Only 0 and 1 have share content; any other value sends nothing.
    if (numberMark != 1 && numberMark != 0) return;
    // `numberMark` 1 shares the user invitation, 0 the courier recruitment.
    const platform::ShareContent content = numberMark == 1 ? userShare() : courierShare();
    // The result is only logged, for success and failure; any other state is not logged.
    platform::ShareSheet::show(view(), content, [](const platform::ShareResult& result) {
        if (result.state == platform::ShareState::Success)
            platform::Log::line(QString::fromUtf8("分享成功"));
        else if (result.state == platform::ShareState::Fail)
            platform::Log::line(QString::asprintf("分享失败,错误码:%ld,错误描述:%s",
                                                  result.errorCode,
                                                  qUtf8Printable(result.errorDescription)));
    });
}
