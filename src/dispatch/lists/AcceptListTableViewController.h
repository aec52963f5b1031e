#pragma once
// The accepted orders still being worked ("已接订单"): asks again each time it is about
// to be shown (after redrawing the rows it has); offline copy "bendiAcceptAry".

#include "core/records/HistoryOrderModel.h"
#include "core/CourierTraces.h"
#include "dispatch/lists/OwnOrdersList.h"

class AcceptListTableViewController : public OwnOrdersList {
    Q_OBJECT
  public:
    static inline const QString kDefaultsKey = CourierTraces::kAcceptCopy;
    explicit AcceptListTableViewController(QObject* parent = nullptr);

    const QList<InOrderDetailModel>& acceptBuyOrderAry() const { return rows_; }
    const QVariantList& acceptPickOrderAry() const { return archives_; }
    const HistoryOrderModel& HistoryOrdermodel() const { return history_; }

  protected:
    void viewWillAppear(bool animated) override;
    void registerCells(platform::ui::TableView* table) override;
    platform::ui::TableViewCell* cellForRow(platform::ui::TableView* table, int row) override;
    void keepReply(const QJsonValue& reply) override;
    void configureManager(platform::RequestManager* manager) override;

  private:
    HistoryOrderModel history_;
};
