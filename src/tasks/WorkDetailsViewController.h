#pragma once
// The task screen of the current errand order.
// So far only what the home screen and the order lists rely on.

#include "platform/ui/ViewController.h"

class WorkDetailsViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    explicit WorkDetailsViewController(QObject* parent = nullptr);

  protected:
    void viewDidLoad() override;
};
