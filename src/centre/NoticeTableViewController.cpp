#include "centre/NoticeTableViewController.h"

#include <QWidget>

NoticeTableViewController::NoticeTableViewController(QObject* parent)
    : platform::ui::ViewController(parent) {}

void NoticeTableViewController::viewDidLoad() {
    view()->setObjectName("NoticeTableViewController");
    setTitle(QString::fromUtf8("通知"));
}
