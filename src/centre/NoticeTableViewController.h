#pragma once
// The notice page.
// So far only what the home screen and the order lists rely on.

#include "platform/ui/ViewController.h"

class NoticeTableViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    explicit NoticeTableViewController(QObject* parent = nullptr);

  protected:
    void viewDidLoad() override;
};
