#include "tasks/WorkDetailsViewController.h"

#include <QWidget>

WorkDetailsViewController::WorkDetailsViewController(QObject* parent)
    : platform::ui::ViewController(parent) {}

void WorkDetailsViewController::viewDidLoad() {
    view()->setObjectName("WorkDetailsViewController");
    setTitle(QString::fromUtf8("任务详情"));
}
