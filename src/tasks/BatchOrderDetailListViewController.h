#pragma once
// The screen of a batch or en-route order.
// So far only what the home screen and the order lists rely on.

#include "platform/ui/ViewController.h"

class BatchOrderDetailListViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    explicit BatchOrderDetailListViewController(QObject* parent = nullptr);

  protected:
    void viewDidLoad() override;
};
