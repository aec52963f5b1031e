#include "tasks/BusinessOrderDetailsTableViewController.h"

#include <QWidget>

#include "core/records/InBusinessDetailModel.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

using platform::ui::Button;
using platform::ui::Label;

BusinessOrderDetailsTableViewController::BusinessOrderDetailsTableViewController(QObject* parent)
    : platform::ui::ViewController(parent), business(std::make_shared<InBusinessDetailModel>()) {}

BusinessOrderDetailsTableViewController::~BusinessOrderDetailsTableViewController() = default;

void BusinessOrderDetailsTableViewController::viewDidLoad() {
    cancelOrderItem = new platform::ui::BarButtonItem(QStringLiteral("取消订单"));
    navigationItem()->setRightBarButtonItem(cancelOrderItem);
    setTitle(QStringLiteral("订单详情"));

    QWidget* root = view();
    auto* card = new platform::ui::View(root);
    card->setBackgroundColor(Qt::white);
    card->setGeometry(0, 74, 375, 200);
    businessChangeStateLabel = new Label(card);
    businessChangeStateLabel->setObjectName(QStringLiteral("businessChangeStateLabel"));
    businessChangeStateLabel->setFontSize(18, true);
    businessChangeStateLabel->setGeometry(15, 10, 250, 30);
    businessStateContentLabel = new Label(card);
    businessStateContentLabel->setObjectName(QStringLiteral("businessStateContentLabel"));
    businessStateContentLabel->setNumberOfLines(0);
    businessStateContentLabel->setFontSize(14);
    businessStateContentLabel->setGeometry(15, 44, 260, 80);
    operationImageView = new platform::ui::ImageView(card);
    operationImageView->setObjectName(QStringLiteral("operationImageView"));
    operationImageView->setGeometry(290, 20, 70, 70);
    const QColor yellow(253, 203, 14);
    shareButton = new Button(QStringLiteral("分享"), card);
    continueButton = new Button(QStringLiteral("继续接单"), card);
    shareButton->setObjectName(QStringLiteral("shareButton"));
    continueButton->setObjectName(QStringLiteral("continueButton"));
    for (Button* b : {shareButton, continueButton}) {
        b->setBorder(1, yellow);
        b->setCornerRadius(6);
        b->setFontSize(14);
        platform::ui::setAlpha(b, 0);
    }
    shareButton->setGeometry(15, 140, 160, 40);
    continueButton->setGeometry(200, 140, 160, 40);

    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("businessConfirm"),
                       [this](const platform::Notification&) { businessConfirm(); });
    center.addObserver(this, QStringLiteral("businessChange"),
                       [this](const platform::Notification&) { businessChange(); });
    center.addObserver(this, QStringLiteral("businessFinish"),
                       [this](const platform::Notification&) { businessFinish(); });
    center.addObserver(this, QStringLiteral("orderCancel"),
                       [this](const platform::Notification&) { businessOrderCancel(); });
}

void BusinessOrderDetailsTableViewController::showState(const QString& line, const QString& text) {
    businessChangeStateLabel->setText(line);
    businessStateContentLabel->setText(text);
    if (cancelOrderItem) cancelOrderItem->setHidden(true);
}

void BusinessOrderDetailsTableViewController::businessOrderCancel() {
    showState(QStringLiteral("对不起"), QStringLiteral("客户已取消订单，此次服务已结束。"));
    operationImageView->setImageNamed(QLatin1String(kReturnPicture));
}

void BusinessOrderDetailsTableViewController::businessConfirm() {
    showState(
        QStringLiteral("恭喜您"),
        QStringLiteral(
            "对方邀请您进行上门服务请致电客户服务完成后请客户点击按钮已完成,并对您的服务进行评价"));
}

void BusinessOrderDetailsTableViewController::businessChange() {
    showState(QStringLiteral("对不起"), QStringLiteral("客户已重新匹配服务商点击按钮停单页面"));
    operationImageView->setImageNamed(QLatin1String(kReturnPicture));
}

void BusinessOrderDetailsTableViewController::businessFinish() {
    showState(QStringLiteral("恭喜您"),
              QString::asprintf("已完成此次订单, 本次收益%.2f", business ? business->price : 0.0));
    operationImageView->setImageNamed(QLatin1String(kFinishedPicture));
    platform::ui::setAlpha(shareButton, 1);
    platform::ui::setAlpha(continueButton, 1);
}
