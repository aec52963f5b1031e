#pragma once
// The local-service provider's job container.
// So far only what the home screen and the order lists rely on.

#include "platform/ui/ViewController.h"

class BusinessDetailViewController : public platform::ui::ViewController {
    Q_OBJECT
public:
    explicit BusinessDetailViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
