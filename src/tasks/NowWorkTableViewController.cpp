#include "tasks/NowWorkTableViewController.h"

#include <QWidget>

#include "dispatch/HomePageViewController.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

NowWorkTableViewController::NowWorkTableViewController(QObject* parent)
    : platform::ui::ViewController(parent) {}

void NowWorkTableViewController::viewDidLoad() {
    setTitle(QString::fromUtf8("当前任务"));
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("GoHomepage"),
        [this](const platform::Notification&) { notificationGoHomepage(); });
}

void NowWorkTableViewController::notificationGoHomepage() {
    if (auto* nav = navigationController())
        nav->pushViewController(new HomePageViewController, true);
}
