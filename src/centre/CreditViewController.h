/*
 * Declares the credit page, a ScorePage whose credit-named accessors forward to the base class's
 * generic value label and buttons. Its two lists are created on demand by CreditDetailVC and
 * CreditRewardAndPunishmentVC.
 */
#pragma once
// The credit page ("信用积分"): PostmanImformationHelper::postmanCredit, the credit history
// and the credit rules.
//
// Widget names: CreditLabel, CreditDetailButton ("信用积分明细"),
// CreditRewardAndPunishmentButton ("奖惩规则").

#include "centre/ScorePage.h"

class CreditDetailTableViewController;
class CreditRewardAndPunishmentTableViewController;

class CreditViewController : public ScorePage {
    Q_OBJECT
  public:
    explicit CreditViewController(QObject* parent = nullptr);

    // Forwards to the base class's back step.
    void CreditDetailClick() { back(); }

    platform::ui::Label* CreditLabel() const { return valueLabel(); }
    platform::ui::Button* CreditDetailButton() { return historyButton(); }
    platform::ui::Button* CreditRewardAndPunishmentButton() { return rulesButton(); }
    CreditDetailTableViewController* CreditDetailVC();
    CreditRewardAndPunishmentTableViewController* CreditRewardAndPunishmentVC();

  protected:
    ScoreHistoryList* historyList() override;
    ScoreRulesList* rulesList() override;

  private:
    // These are null until the first call to their accessor, and are owned from then on through
    // the QObject parent set there.
    CreditDetailTableViewController* history_ = nullptr;
    CreditRewardAndPunishmentTableViewController* rules_ = nullptr;
};
