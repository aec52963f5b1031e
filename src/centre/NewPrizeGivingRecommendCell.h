#pragma once
// The picture row of the referral entry page: the reward offer on a warm yellow ground
// (a gift, the headline and what each referral earns).
//
// Widget names: recommendTitleLabel, recommendSubtitleLabel, recommendRewardLabel0...

#include "platform/ui/TableView.h"

class NewPrizeGivingRecommendCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static inline const char* kIdentifier = "NewPrizeGivingRecommendCellId";

    explicit NewPrizeGivingRecommendCell(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
