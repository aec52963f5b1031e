/*
 * A ScoreRulesList subclass that fixes the rule texts in its constructor and shows each one in a
 * RewardAndPunishCell through the two overrides below.
 */
#pragma once
// The points rules: "完成订单奖励", "订单完成后晒单", "意见反馈并采纳".

#include "centre/ScoreRulesList.h"

class RewardAndPunishTableViewController : public ScoreRulesList {
    Q_OBJECT
  public:
    explicit RewardAndPunishTableViewController(QObject* parent = nullptr);

  protected:
    void registerCell(platform::ui::TableView* table) override;
    platform::ui::TableViewCell* cellFor(platform::ui::TableView* table,
                                         const QString& rule) override;
};
