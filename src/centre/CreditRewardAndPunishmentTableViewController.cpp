/*
 * Gives the shared rules list its single credit rule and the cell that shows it. registerCell
 * supplies the cell type for the list's table, and cellFor fills one cell with each rule string.
 */
#include "centre/CreditRewardAndPunishmentTableViewController.h"

#include "centre/ScoreCells.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

CreditRewardAndPunishmentTableViewController::CreditRewardAndPunishmentTableViewController(
    QObject* parent)
    : ScoreRulesList({QString::fromUtf8("取消订单")}, parent) {}

void CreditRewardAndPunishmentTableViewController::registerCell(platform::ui::TableView* table) {
    table->registerCell(CreditRewardAndPunishCell::kReuseIdentifier,
                        [] { return new CreditRewardAndPunishCell; });
}

platform::ui::TableViewCell* CreditRewardAndPunishmentTableViewController::cellFor(
    platform::ui::TableView* table, const QString& rule) {
    // The cast relies on registerCell having bound this reuse identifier to a
    // CreditRewardAndPunishCell factory.
    auto* cell = static_cast<CreditRewardAndPunishCell*>(
        table->dequeueReusableCell(CreditRewardAndPunishCell::kReuseIdentifier));
    // Only the rule's text is set here.
    cell->creditRewardAndPunishLabel->setText(rule);
    return cell;
}
