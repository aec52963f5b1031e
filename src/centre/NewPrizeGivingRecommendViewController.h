#pragma once
// The referral page.
// So far only what the home screen and the order lists rely on.

#include "platform/ui/ViewController.h"

class NewPrizeGivingRecommendViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    explicit NewPrizeGivingRecommendViewController(QObject* parent = nullptr);

  protected:
    void viewDidLoad() override;
};
