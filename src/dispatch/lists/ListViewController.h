#pragma once
// "我的订单": the courier's accepted and finished orders under two tabs.

#include "platform/ui/ViewController.h"

class ListViewController : public platform::ui::ViewController {
    Q_OBJECT
public:
    explicit ListViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
