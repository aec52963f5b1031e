#include "centre/SettingTableViewController.h"

#include <QWidget>

SettingTableViewController::SettingTableViewController(QObject* parent) : platform::ui::ViewController(parent) {}

void SettingTableViewController::viewDidLoad() {
    view()->setObjectName("SettingTableViewController");
    
}
