#include "centre/SettingTableViewController.h"

SettingTableViewController::SettingTableViewController(QObject* parent) : platform::ui::ViewController(parent) {}

void SettingTableViewController::viewDidLoad() {
    view()->setObjectName("SettingTableViewController");
    
}
