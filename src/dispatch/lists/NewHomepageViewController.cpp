#include "dispatch/lists/NewHomepageViewController.h"

#include <QWidget>

NewHomepageViewController::NewHomepageViewController(QObject* parent)
    : platform::ui::ViewController(parent) {}

void NewHomepageViewController::viewDidLoad() {
    view()->setObjectName("NewHomepageViewController");
    setTitle(QString::fromUtf8("订单列表"));
}
