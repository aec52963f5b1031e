#include "centre/MineTableViewController.h"

#include <QWidget>

#include "centre/SettingTableViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

MineTableViewController::MineTableViewController(QObject* parent)
    : platform::ui::ViewController(parent) {}

void MineTableViewController::viewDidLoad() {
    setTitle(QString::fromUtf8("我的"));
    navigationItem()->setRightBarButtonItem(platform::ui::BarButtonItem::withImage(
        QStringLiteral("set_btn@2x"), [this] { SetupClick(); }));
}

void MineTableViewController::SetupClick() {
    if (auto* nav = navigationController())
        nav->pushViewController(new SettingTableViewController, true);
}
