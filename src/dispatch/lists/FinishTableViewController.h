#pragma once
// The finished orders ("完成订单"): asks once, when loaded; later showings only redraw.
// Offline copy "bendiFinishAry".

#include "core/CourierTraces.h"
#include "dispatch/lists/OwnOrdersList.h"

class FinishTableViewController : public OwnOrdersList {
    Q_OBJECT
  public:
    static inline const QString kDefaultsKey = CourierTraces::kFinishCopy;
    explicit FinishTableViewController(QObject* parent = nullptr);

    const QList<InOrderDetailModel>& finishBuyOrderAry() const { return rows_; }
    const QVariantList& finishPickOrderAry() const { return archives_; }

  protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void registerCells(platform::ui::TableView* table) override;
    platform::ui::TableViewCell* cellForRow(platform::ui::TableView* table, int row) override;
};
