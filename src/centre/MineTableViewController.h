#pragma once
// The personal centre's main page.
// So far only what the home screen and the order lists rely on.

#include "platform/ui/ViewController.h"

class MineTableViewController : public platform::ui::ViewController {
    Q_OBJECT
public:
    explicit MineTableViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
