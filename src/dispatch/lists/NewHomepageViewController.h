#pragma once
// "订单列表": nearby orders, accepted and finished orders under three tabs.

#include "platform/ui/ViewController.h"

class NewHomepageViewController : public platform::ui::ViewController {
    Q_OBJECT
public:
    explicit NewHomepageViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
