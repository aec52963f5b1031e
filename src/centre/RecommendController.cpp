/*
 * Builds the two-tab referral page and switches between its tabs. Both tab views share the area
 * below the 104-point line, and the one raised last is shown. `showTab` keeps the raised view, the
 * yellow button and `numberMark` in step.
 */
#include "centre/RecommendController.h"

#include <QWidget>

#include "centre/CentreWidgets.h"
#include "centre/ErWeiMaView.h"
#include "centre/ReferralCode.h"
#include "centre/SMSView.h"
#include "platform/ui/Button.h"

RecommendController::RecommendController(QObject* parent) : platform::ui::ViewController(parent) {}

void RecommendController::viewWillAppear(bool) { ReferralCode::drawWaitingCodes(view()); }

void RecommendController::viewDidLoad() {
    setTitle(QString::fromUtf8("有奖推荐"));
    numberMark = 1;
    QWidget* root = view();
    const int w = root->width(), h = root->height();
    // The tabs fill the root below y 104: the tab buttons take y 64 to 104. For example, a 320x568
    // root gives tabs of 320x464.
    erWeiMa = new ErWeiMaView(QRect(0, 104, w, h - 104), root);
    smsView = new SMSView(QRect(0, 104, w, h - 104), root);
    // The SMS tab first, then the QR tab over it.
    smsView->raise();
    // The QR tab is raised last, so it is in front, matching `numberMark` 1 set above.
    erWeiMa->raise();

    auto tabButton = [&](const char* name, const char* title, int x) {
        auto* button = new platform::ui::Button(QString::fromUtf8(title), root);
        button->setObjectName(QString::fromLatin1(name));
        button->setTitleColor(centre::darkText());
        button->setFontSize(16);
        // The buttons split the width: with w 320, QR sits at x 0 and SMS at x 160, each 160 wide.
        button->setGeometry(x, 64, w / 2, 40);
        connect(button, &QAbstractButton::clicked, this, [this, button] { exChangeViews(button); });
        return button;
    };
    erWeiMaButton = tabButton("erWeiMaButton", kErWeiMaTitle, 0);
    SMSButton = tabButton("SMSButton", kSMSTitle, w / 2);
    erWeiMaButton->setBackgroundColor(centre::yellow());
    SMSButton->setBackgroundColor(Qt::white);
}

void RecommendController::showTab(bool erWeiMaInFront) {
    (erWeiMaInFront ? static_cast<QWidget*>(erWeiMa) : smsView)->raise();
    erWeiMaButton->setBackgroundColor(erWeiMaInFront ? centre::yellow() : QColor(Qt::white));
    SMSButton->setBackgroundColor(erWeiMaInFront ? QColor(Qt::white) : centre::yellow());
    numberMark = erWeiMaInFront ? 1 : 0;
}

void RecommendController::exChangeViews(QAbstractButton* sender) {
    const QString title = sender ? sender->text() : QString();
    // With the QR tab in front and SMS tapped, the title is not the QR title, so the SMS tab comes
    // forward. With SMS in front and QR tapped, the title is not the SMS title, so QR comes
    // forward. A null sender gives an empty title, which also swaps the tab. Any other
    // `numberMark` value does nothing.
    if (numberMark == 1)
        showTab(title == QString::fromUtf8(kErWeiMaTitle));
    else if (numberMark == 0)
        showTab(title != QString::fromUtf8(kSMSTitle));
}
