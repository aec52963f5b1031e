#pragma once
// The local-service provider's job container (title "订单详情").
// So far only what the home screen relies on: once its view has loaded, every
// "GoHomepage" (the app went to the background) pops its navigation stack one level.

#include "platform/ui/ViewController.h"

class BusinessDetailViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    explicit BusinessDetailViewController(QObject* parent = nullptr);

    void notificationGoHomepage1();

  protected:
    void viewDidLoad() override;
};
