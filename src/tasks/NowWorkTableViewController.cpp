#include "tasks/NowWorkTableViewController.h"

#include <QWidget>

NowWorkTableViewController::NowWorkTableViewController(QObject* parent) : platform::ui::ViewController(parent) {}

void NowWorkTableViewController::viewDidLoad() {
    view()->setObjectName("NowWorkTableViewController");
    
}
