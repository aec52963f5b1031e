#include "dispatch/HomePageViewController.h"

HomePageViewController::HomePageViewController(QObject* parent) : platform::ui::ViewController(parent) {}

void HomePageViewController::viewDidLoad() { setTitle(QStringLiteral("首页")); }

void HomePageViewController::addNSNotification(const QVariantMap& payload) { received_.append(payload); }
