#include "tasks/BusinessOrderDetailsTableViewController.h"

#include <QWidget>

BusinessOrderDetailsTableViewController::BusinessOrderDetailsTableViewController(QObject* parent) : platform::ui::ViewController(parent) {}

void BusinessOrderDetailsTableViewController::viewDidLoad() {
    view()->setObjectName("BusinessOrderDetailsTableViewController");
    setTitle(QString::fromUtf8("订单详情"));
}
