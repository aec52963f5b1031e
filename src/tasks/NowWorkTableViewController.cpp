#include "tasks/NowWorkTableViewController.h"

NowWorkTableViewController::NowWorkTableViewController(QObject* parent) : platform::ui::ViewController(parent) {}

void NowWorkTableViewController::viewDidLoad() {
    view()->setObjectName("NowWorkTableViewController");
    
}
