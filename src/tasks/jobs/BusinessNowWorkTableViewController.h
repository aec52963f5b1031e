#pragma once
// The provider's current jobs (tab "当前任务"): grabbed jobs waiting for the customer
// ("待确认") or confirmed ("已确认"), asked for each time the list comes into view.

#include "tasks/jobs/BusinessJobList.h"

class BusinessNowWorkTableViewController : public BusinessJobList {
    Q_OBJECT
  public:
    explicit BusinessNowWorkTableViewController(QObject* parent = nullptr);

    void setNetWork() { load(); }
    const QList<InBusinessDetailModel>& businessNowWorkDataSourceAry() const { return rows_; }

  protected:
    void viewWillAppear(bool animated) override;
    QString reuseIdentifier() const override;
    platform::ui::TableViewCell* makeCell() override;
    void fillCell(platform::ui::TableViewCell* cell, const InBusinessDetailModel& job) override;
};
