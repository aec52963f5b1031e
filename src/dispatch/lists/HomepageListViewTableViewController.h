#pragma once
// The grab list: open orders near the courier, one row per order with a grab button; for
// a local-service provider, the open jobs named by the stored job ids. It is the first tab
// of "订单列表" (NewHomepageViewController).
//
// Errand couriers: each showing asks "/order/list" for page 1, limit 10, around the live
// position, and takes a snapshot of that position (shared by every list of the process);
// pull-to-refresh asks again for 10, load-more for 10 more each time (limitCount) around
// the snapshot. A row's grab button grabs its order (single: POST "/postman/order/catch";
// batch or en-route: GET "/postman/order/batch/catch") and opens the task or batch screen.
// Providers: "/business/details?id=<ids>" (the ids of Singletonbrko::homeListDataSourceAry,
// else of the user default "newOrder", else "(null)"); the jobs in state 2 become rows, and
// a job row's grab button grabs the job that row holds, then opens the job screen. Grabs go
// through changes::send, one at a time under the overlay; a grab whose outcome is unknown
// keeps it while the courier's orders are read again, and an order that is his opens as on
// success (unread: the screen says it cannot tell).
//
// For tests and drive scripts: rows are HomeListCell widgets in a TableView; grabButton(i)
// brings row i into view and returns its "GrabSingleButton" (a drive script taps the top
// row's button with "tap GrabSingleButton"); "tap refreshFooter" loads more.

#include <QList>
#include <variant>

#include "core/ChangeReadBack.h"
#include "core/GrabReadBack.h"
#include "core/RequestScreen.h"
#include "core/records/InBusinessDetailModel.h"
#include "core/records/InOrderDetailModel.h"

class QAbstractButton;
class HomeListCell;

namespace platform::ui {
class RefreshControl;
class TableView;
class TableViewCell;
}  // namespace platform::ui

class HomepageListViewTableViewController : public RequestScreen {
    Q_OBJECT
  public:
    // A row holds an order (errand couriers) or a job (providers).
    using Row = std::variant<InOrderDetailModel, InBusinessDetailModel>;
    struct Position {
        double longitude = 0;
        double latitude = 0;
    };
    static constexpr int kPageStep = 10;

    explicit HomepageListViewTableViewController(QObject* parent = nullptr);

    // The three list requests.
    void loadRefreshData();
    void loadMoreData();
    void setNetWorkBusiness();
    // The grab of the row whose button this is.
    void GrabSingleButtonClick(QAbstractButton* button);
    // Pops one level and leaves the row count for the home screen's badge.
    void homelistBackClick();

    const QList<Row>& newHomelistAry() const { return rows_; }
    const QList<InBusinessDetailModel>& homelistAry() const { return jobs_; }
    int limitCount() const { return limitCount_; }
    static Position positionSnapshot();

    platform::ui::TableView* tableView();
    platform::ui::RefreshControl* refreshHeader() const { return header_; }
    platform::ui::RefreshControl* refreshFooter() const { return footer_; }
    // Row i brought into view: its cell and its grab button (null when there is no row i).
    HomeListCell* cellAt(int row);
    QAbstractButton* grabButton(int row);

  protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

  private:
    platform::ui::TableViewCell* cellForRow(platform::ui::TableView* table, int row);
    void requestOrders(const QString& url);
    void listReply(const QJsonValue& reply);
    void listFailed(const QString& error);
    void grabOrder(const InOrderDetailModel& order);
    void grabJob(const InBusinessDetailModel& job);
    // A grab won (its reply, or its read-back): the task, batch or job screen opens.
    void orderWon(const InOrderDetailModel& order);
    void jobWon(const InBusinessDetailModel& job);
    void endRefreshing();

    platform::RequestManager* manager_ = nullptr;
    platform::RequestManager* managerCatch_ = nullptr;
    QList<Row> rows_;
    QList<InBusinessDetailModel> jobs_;
    int limitCount_ = 0;
    platform::ui::TableView* table_ = nullptr;
    platform::ui::RefreshControl* header_ = nullptr;
    platform::ui::RefreshControl* footer_ = nullptr;
    changes::Guard grab_{QStringLiteral("grab")};
};
