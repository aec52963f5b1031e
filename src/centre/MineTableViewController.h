#pragma once
// The personal centre's main page (title "我的").
// So far only what the home screen relies on, and the way to the settings page (its
// right bar button, "set_btn@2x").

#include "platform/ui/ViewController.h"

class MineTableViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    explicit MineTableViewController(QObject* parent = nullptr);

    void SetupClick();  // pushes a new settings page

  protected:
    void viewDidLoad() override;
};
