#include "tasks/BatchOrderDetailListViewController.h"

#include <QWidget>

BatchOrderDetailListViewController::BatchOrderDetailListViewController(QObject* parent)
    : platform::ui::ViewController(parent) {}

void BatchOrderDetailListViewController::viewDidLoad() {
    view()->setObjectName("BatchOrderDetailListViewController");
}
