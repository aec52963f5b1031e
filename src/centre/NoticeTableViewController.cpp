#include "centre/NoticeTableViewController.h"

NoticeTableViewController::NoticeTableViewController(QObject* parent) : platform::ui::ViewController(parent) {}

void NoticeTableViewController::viewDidLoad() {
    view()->setObjectName("NoticeTableViewController");
    setTitle(QString::fromUtf8("通知"));
}
