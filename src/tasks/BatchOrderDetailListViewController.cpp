#include "tasks/BatchOrderDetailListViewController.h"

BatchOrderDetailListViewController::BatchOrderDetailListViewController(QObject* parent) : platform::ui::ViewController(parent) {}

void BatchOrderDetailListViewController::viewDidLoad() {
    view()->setObjectName("BatchOrderDetailListViewController");
    
}
