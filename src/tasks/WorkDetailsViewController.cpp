#include "tasks/WorkDetailsViewController.h"

WorkDetailsViewController::WorkDetailsViewController(QObject* parent) : platform::ui::ViewController(parent) {}

void WorkDetailsViewController::viewDidLoad() {
    view()->setObjectName("WorkDetailsViewController");
    setTitle(QString::fromUtf8("任务详情"));
}
