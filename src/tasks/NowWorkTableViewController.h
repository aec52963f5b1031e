#pragma once
// The current-task page of the task screen.
// So far only what the home screen relies on: from the time its view loads, every
// "GoHomepage" (the app went to the background) pushes a new home screen onto the page's
// navigation stack, animated.

#include "platform/ui/ViewController.h"

class NowWorkTableViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    explicit NowWorkTableViewController(QObject* parent = nullptr);

    void notificationGoHomepage();

  protected:
    void viewDidLoad() override;
};
