#pragma once
// The settings page.
// So far only what the home screen and the order lists rely on.

#include "platform/ui/ViewController.h"

class SettingTableViewController : public platform::ui::ViewController {
    Q_OBJECT
public:
    explicit SettingTableViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
