/*
 * Builds the fixed rules table: each rule text passed at construction fills one row, and the
 * subclass decides the cell type through registerCell and cellFor.
 */
#include "centre/ScoreRulesList.h"

#include <QVBoxLayout>

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

ScoreRulesList::ScoreRulesList(QStringList rules, QObject* parent)
    : platform::ui::ViewController(parent), rules_(std::move(rules)) {}

void ScoreRulesList::viewDidLoad() {
    auto* root = view();
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    table_ = new platform::ui::TableView(root);
    table_->setObjectName(QStringLiteral("rulesTableView"));
    layout->addWidget(table_);
    registerCell(table_);
    table_->setRowHeight(kRowHeight);
    table_->setNumberOfRows([this] { return int(rules_.size()); });
    table_->setCellForRow([this](platform::ui::TableView* table, int row) {
        // For a row outside the list, value returns an empty string instead of failing.
        return cellFor(table, rules_.value(row));
    });
    table_->reloadData();
}
