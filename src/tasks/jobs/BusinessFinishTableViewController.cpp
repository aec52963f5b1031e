/*
 * Shows the provider's finished jobs through BusinessJobList, built with 2. The base class asks
 * makeCell for each new cell, which wires the evaluation button once, then calls fillCell for each
 * job. A tap looks up the row at that moment, stores its ID in
 * BusinessOrderDetailHelper::manager() and pushes the evaluation list.
 */
#include "tasks/jobs/BusinessFinishTableViewController.h"

#include "core/BusinessOrderDetailHelper.h"
#include "dispatch/lists/ListSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "tasks/jobs/BusinessFinishCell.h"
#include "tasks/jobs/EvaluateListTableViewController.h"

namespace {
// Shared by fillCell and the click handler, so the title that is set and the title that is checked
// always match.
const QString kSeeEvaluation = QStringLiteral("查看评价");
}

BusinessFinishTableViewController::BusinessFinishTableViewController(QObject* parent)
    : BusinessJobList(2, parent) {}

void BusinessFinishTableViewController::viewWillAppear(bool) {
    tableView()->reloadData();
    setNetWorkFinish();
}

QString BusinessFinishTableViewController::reuseIdentifier() const {
    return BusinessFinishCell::kReuseId;
}

platform::ui::TableViewCell* BusinessFinishTableViewController::makeCell() {
    auto* cell = new BusinessFinishCell;
    // The lambda captures the button, not a row, because a reused cell shows different jobs; the
    // row is found only when tapped.
    connect(cell->seeEvaluateButton, &QAbstractButton::clicked, this,
            [this, button = cell->seeEvaluateButton] { seeEvaluateButtonClick(button); });
    return cell;
}

void BusinessFinishTableViewController::fillCell(platform::ui::TableViewCell* cell,
                                                 const InBusinessDetailModel& job) {
    auto* row = static_cast<BusinessFinishCell*>(cell);
    row->businessFinishPcategoryNameLabel->setText(job.pCategoryName);
    row->businessFinishCategoryNameLabel->setText(job.categoryName);
    // Every '-' in createAt becomes '_', so "12-34" shows as "12_34".
    row->creatTimeLabel->setText(QString(job.createAt).replace(QLatin1Char('-'), QLatin1Char('_')));
    // Only evaluation 0 shows "未评价"; any other value shows "查看评价".
    row->seeEvaluateButton->setTitle(job.evaluation == 0 ? QStringLiteral("未评价")
                                                         : kSeeEvaluation);
}

void BusinessFinishTableViewController::seeEvaluateButtonClick(platform::ui::Button* button) {
    // The title check is what makes "未评价" buttons do nothing.
    if (!button || button->title() != kSeeEvaluation) return;
    const int row = tableView()->rowForWidget(button);
    // Stops a button the table cannot place (row -1), or a row past the end of rows_, from reading
    // past the list.
    if (row < 0 || row >= rows_.size()) return;
    // The row's ID is handed on through the shared helper before the push.
    BusinessOrderDetailHelper::manager().businessTwoId = rows_.at(row).ID;
    askPush(new EvaluateListTableViewController);
}
