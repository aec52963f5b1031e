/*
 * The current-jobs list: type 1 for the shared job list, a new request at every appearance, and
 * BusinessNowWorkCell rows.
 */
#include "tasks/jobs/BusinessNowWorkTableViewController.h"

#include "platform/ui/Label.h"
#include "tasks/jobs/BusinessNowWorkCell.h"

BusinessNowWorkTableViewController::BusinessNowWorkTableViewController(QObject* parent)
    : BusinessJobList(1, parent) {}

// The animated flag is ignored. Each appearance sends a new request, and an older reply still in
// flight is dropped.
void BusinessNowWorkTableViewController::viewWillAppear(bool) { setNetWork(); }

QString BusinessNowWorkTableViewController::reuseIdentifier() const {
    return BusinessNowWorkCell::kReuseId;
}

platform::ui::TableViewCell* BusinessNowWorkTableViewController::makeCell() {
    return new BusinessNowWorkCell;
}

void BusinessNowWorkTableViewController::fillCell(platform::ui::TableViewCell* cell,
                                                  const InBusinessDetailModel& job) {
    // The registered factory makes only BusinessNowWorkCell, so this cast matches what is
    // dequeued.
    auto* row = static_cast<BusinessNowWorkCell*>(cell);
    // A job in another state (the server lists only 3 and 4) shows no state text.
    row->businessStateLabel->setText(job.state == 3   ? QStringLiteral("待确认")
                                     : job.state == 4 ? QStringLiteral("已确认")
                                                      : QString());
    row->businessPcategoryNameLabel->setText(job.pCategoryName);
    row->businessCategoryNameLabel->setText(job.categoryName);
    // Edits a copy, so the job's createAt is unchanged. Every hyphen becomes an underscore:
    // "a-b-c" shows as "a_b_c".
    row->businessDownTimeLabel->setText(
        QString(job.createAt).replace(QLatin1Char('-'), QLatin1Char('_')));
}
