#pragma once
// The detail screen of a local-service job.
// So far only what the home screen and the order lists rely on.

#include "platform/ui/ViewController.h"

class BusinessOrderDetailsTableViewController : public platform::ui::ViewController {
    Q_OBJECT
public:
    explicit BusinessOrderDetailsTableViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
