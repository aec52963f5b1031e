#include "centre/MineTableViewController.h"

#include <QWidget>

MineTableViewController::MineTableViewController(QObject* parent) : platform::ui::ViewController(parent) {}

void MineTableViewController::viewDidLoad() {
    view()->setObjectName("MineTableViewController");
    setTitle(QString::fromUtf8("我的"));
}
