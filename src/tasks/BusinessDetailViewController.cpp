#include "tasks/BusinessDetailViewController.h"

#include <QWidget>

BusinessDetailViewController::BusinessDetailViewController(QObject* parent) : platform::ui::ViewController(parent) {}

void BusinessDetailViewController::viewDidLoad() {
    view()->setObjectName("BusinessDetailViewController");
    setTitle(QString::fromUtf8("订单详情"));
}
