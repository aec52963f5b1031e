#pragma once
// The fixed rules list of the credit or the points page: one section of rows 87 points
// high with texts set here; it sends nothing.
//
// Widget names: the table "rulesTableView"; rows CreditRewardAndPunishCell or
// RewardAndPunishCell.

#include <QStringList>

#include "platform/ui/ViewController.h"

namespace platform::ui {
class TableView;
class TableViewCell;
}  // namespace platform::ui

class ScoreRulesList : public platform::ui::ViewController {
    Q_OBJECT
  public:
    static constexpr int kRowHeight = 87;

    const QStringList& rules() const { return rules_; }
    platform::ui::TableView* tableView() const { return table_; }

  protected:
    ScoreRulesList(QStringList rules, QObject* parent);
    void viewDidLoad() override;
    // Registers the rule cell on the table; fills a dequeued cell with a rule.
    virtual void registerCell(platform::ui::TableView* table) = 0;
    virtual platform::ui::TableViewCell* cellFor(platform::ui::TableView* table,
                                                 const QString& rule) = 0;

  private:
    QStringList rules_;
    platform::ui::TableView* table_ = nullptr;
};
