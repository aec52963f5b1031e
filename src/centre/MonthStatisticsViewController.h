#pragma once
// The monthly statistics page of a full-time courier: a one-column drop-down bar of the
// twelve months of the current year (on the app's clock) over one row of figures for the
// chosen month. The range shown is kept in Singletonbrko::dateStartFrom / dateEndTo for
// the rest of the process, so a page opened later asks for the same month at once; before
// any choice the page asks for the current month.
//
// "/postman/situation" is asked on every appearance and after each choice; a refusal
// ("state" not 0) shows its "msg" and keeps the figures, a network failure keeps them.
// Only the reply to the latest request counts; an earlier one arriving late is dropped.

#include <QStringList>

#include "centre/FiltrateView.h"
#include "core/RequestScreen.h"
#include "core/records/MonthStatisticsModel.h"

namespace platform::ui {
class TableView;
}

class MonthStatisticsViewController : public RequestScreen, public FiltrateViewDelegate {
    Q_OBJECT
  public:
    explicit MonthStatisticsViewController(QObject* parent = nullptr);

    // The range of a month of a year: its first day and the first day of the next month,
    // year-month-day without leading zeros ("2026-12-1", "2027-1-1").
    static QStringList monthRange(int year, int month);
    // "3月" -> 3; 0 for anything that is not one of the twelve months.
    static int monthOfItem(const QString& item);

    void setMonthStatisticsNetWork();
    void monthStatisticChange();
    void monthStatisticChange1();
    void completionArr(const QStringList& completionArr) override;

    int year() const { return year_; }

    platform::ui::TableView* monthStatisticsTableView = nullptr;
    MonthStatisticsModel monthStatisticsModel;
    platform::RequestManager* manager = nullptr;
    FiltrateView* filtrateView = nullptr;

  protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

  private:
    int year_ = 0;
    quint64 requestSerial_ = 0;
};
