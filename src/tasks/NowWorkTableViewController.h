#pragma once
// The current-task page of the task screen.
// So far only what the home screen and the order lists rely on.

#include "platform/ui/ViewController.h"

class NowWorkTableViewController : public platform::ui::ViewController {
    Q_OBJECT
public:
    explicit NowWorkTableViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
