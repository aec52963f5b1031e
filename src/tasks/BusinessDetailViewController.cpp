#include "tasks/BusinessDetailViewController.h"

#include <QWidget>

#include "platform/notify/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

BusinessDetailViewController::BusinessDetailViewController(QObject* parent)
    : platform::ui::ViewController(parent) {}

void BusinessDetailViewController::viewDidLoad() {
    setTitle(QString::fromUtf8("订单详情"));
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("GoHomepage"),
        [this](const platform::Notification&) { notificationGoHomepage1(); });
}

void BusinessDetailViewController::notificationGoHomepage1() {
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}
