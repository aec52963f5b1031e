#pragma once
// The role choice of an applicant: errand runner (identity form) or local-service
// provider (service categories). Pushed by the home screen's verification banner.
// Widgets: "appllyForPostmanButton", "appllyForServicemanButton", back "leftBarButtonItem".

#include "platform/ui/ViewController.h"

class SelectesPostsOrServicesViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    explicit SelectesPostsOrServicesViewController(QObject* parent = nullptr);

    void backClick();
    void appllyForPostmanAction();
    void appllyForServicemanAction();

  protected:
    void viewDidLoad() override;
};
