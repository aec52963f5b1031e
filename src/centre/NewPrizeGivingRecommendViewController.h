#pragma once
// The referral entry page ("推荐有奖"): one picture row with the reward offer, 542 points
// high, and two buttons below it, "推荐用户" and "推荐跑客", each opening a new user and
// courier referral page on its user tab (selectState 0) or its courier tab (selectState 1).
// Opened by the home screen's referral banner and, for couriers in Beijing, by the mine
// page's referral row.
//
// Widget names: NewPrizeGivingRecommendTableView, RecommendUserButton,
// RecommendPostmanButton.

#include "platform/ui/ViewController.h"

namespace platform::ui {
class Button;
class TableView;
}  // namespace platform::ui

class NewPrizeGivingRecommendViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    static constexpr int kRowHeight = 542;

    explicit NewPrizeGivingRecommendViewController(QObject* parent = nullptr);

    void RecommendUser();
    void RecommendPostman();

    platform::ui::TableView* NewPrizeGivingRecommendTableView = nullptr;
    platform::ui::Button* RecommendUserButton = nullptr;
    platform::ui::Button* RecommendPostmanButton = nullptr;

  protected:
    void viewDidLoad() override;

  private:
    void openReferral(int selectState);
};
