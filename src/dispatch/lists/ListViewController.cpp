#include "dispatch/lists/ListViewController.h"

#include <QWidget>

ListViewController::ListViewController(QObject* parent) : platform::ui::ViewController(parent) {}

void ListViewController::viewDidLoad() {
    view()->setObjectName("ListViewController");
    setTitle(QString::fromUtf8("我的订单"));
}
