#include "centre/RewardAndPunishTableViewController.h"

#include "centre/ScoreCells.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

// Hands ScoreRulesList the three rule texts and the cell type that shows them. registerCell gives
// the table a factory for RewardAndPunishCell under its reuse identifier. cellFor dequeues one
// such cell and sets its label to the rule.
RewardAndPunishTableViewController::RewardAndPunishTableViewController(QObject* parent)
    : ScoreRulesList({QString::fromUtf8("完成订单奖励"), QString::fromUtf8("订单完成后晒单"),
                      QString::fromUtf8("意见反馈并采纳")},
                     parent) {}

void RewardAndPunishTableViewController::registerCell(platform::ui::TableView* table) {
    table->registerCell(RewardAndPunishCell::kReuseIdentifier,
                        [] { return new RewardAndPunishCell; });
}

platform::ui::TableViewCell* RewardAndPunishTableViewController::cellFor(
    platform::ui::TableView* table, const QString& rule) {
    // The static_cast relies on this identifier being registered only with the RewardAndPunishCell
    // factory in registerCell.
    auto* cell = static_cast<RewardAndPunishCell*>(
        table->dequeueReusableCell(RewardAndPunishCell::kReuseIdentifier));
    cell->rewardAndPunishContentLabel->setText(rule);
    return cell;
}
