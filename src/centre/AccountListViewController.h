#pragma once
// The bills ("账单明细"): every movement of the courier's account as the server books it,
// newest as the server orders them. Asks "/postman/bill?page=1&limit=-1" each time it is
// about to be shown (no overlay, no watchdog); a reply replaces the list. A refused reply
// ("state" not 0) keeps the list shown and puts its "msg" in the warning view; a network
// failure is only logged.
//
// Widget names: AccountListTableView; rows are AccountListCell.

#include <QList>

#include "core/RequestScreen.h"
#include "core/records/AccountBillModel.h"

namespace platform::ui {
class TableView;
class TableViewCell;
}  // namespace platform::ui

class AccountListViewController : public RequestScreen {
    Q_OBJECT
  public:
    explicit AccountListViewController(QObject* parent = nullptr);

    void setAccountNetWork();
    // The request's success routine, with the parsed reply.
    void handleReply(const QJsonValue& reply);

    const QList<AccountBillModel>& accoutDataSoureAry() const { return bills_; }
    platform::ui::TableView* AccountListTableView = nullptr;

  protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

  private:
    platform::ui::TableViewCell* cellForRow(platform::ui::TableView* table, int row);

    QList<AccountBillModel> bills_;
    platform::RequestManager* manager_ = nullptr;
};
