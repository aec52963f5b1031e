#pragma once
// The credit rules: one row, "取消订单", with its fixed amount.

#include "centre/ScoreRulesList.h"

class CreditRewardAndPunishmentTableViewController : public ScoreRulesList {
    Q_OBJECT
  public:
    explicit CreditRewardAndPunishmentTableViewController(QObject* parent = nullptr);

  protected:
    void registerCell(platform::ui::TableView* table) override;
    platform::ui::TableViewCell* cellFor(platform::ui::TableView* table,
                                         const QString& rule) override;
};
