#pragma once
// The provider's finished jobs (tab "完成任务"), asked for each time the list comes into
// view (the rows it has are drawn again first). A row's button reads "查看评价" when the
// customer has evaluated the job and then opens that evaluation; "未评价" does nothing.

#include "tasks/jobs/BusinessJobList.h"

namespace platform::ui {
class Button;
}

class BusinessFinishTableViewController : public BusinessJobList {
    Q_OBJECT
  public:
    explicit BusinessFinishTableViewController(QObject* parent = nullptr);

    void setNetWorkFinish() { load(); }
    const QList<InBusinessDetailModel>& businessFinishDataSourceAry() const { return rows_; }
    // The row's evaluation button, acting by the title it shows.
    void seeEvaluateButtonClick(platform::ui::Button* button);

  protected:
    void viewWillAppear(bool animated) override;
    QString reuseIdentifier() const override;
    platform::ui::TableViewCell* makeCell() override;
    void fillCell(platform::ui::TableViewCell* cell, const InBusinessDetailModel& job) override;
};
