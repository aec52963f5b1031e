/*
 * Declares the points page, a ScorePage whose points-named accessors forward to the base class's
 * generic value label and buttons. Its two lists are created on demand by IntegralDetailVC and
 * rewardAndPunishVC.
 */
#pragma once
// The points page ("积分"): PostmanImformationHelper::postmanPoints, the points history and
// the points rules.
//
// Widget names: totalPointsLabel, IntegralButton ("积分明细"), rewardAndPunishButton
// ("奖惩规则").

#include "centre/ScorePage.h"

class IntegralDetailTableViewController;
class RewardAndPunishTableViewController;

class IntegralViewController : public ScorePage {
    Q_OBJECT
  public:
    explicit IntegralViewController(QObject* parent = nullptr);

    // Forwards to the base class's back step.
    void IntergalClick() { back(); }

    platform::ui::Label* totalPointsLabel() const { return valueLabel(); }
    platform::ui::Button* IntegralButton() { return historyButton(); }
    platform::ui::Button* rewardAndPunishButton() { return rulesButton(); }
    IntegralDetailTableViewController* IntegralDetailVC();
    RewardAndPunishTableViewController* rewardAndPunishVC();

  protected:
    ScoreHistoryList* historyList() override;
    ScoreRulesList* rulesList() override;

  private:
    // These are null until the first call to their accessor, and are owned from then on through
    // the QObject parent set there.
    IntegralDetailTableViewController* history_ = nullptr;
    RewardAndPunishTableViewController* rules_ = nullptr;
};
