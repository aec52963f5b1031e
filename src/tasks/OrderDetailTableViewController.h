#pragma once
// One errand order as a single tall card (OrderDetailCell, 684 points): its `model`'s order
// with the order type and the two phones of the current task (OrderDetailHelper). The fee
// and its caption are hidden for a full-time courier (PostmanImformationHelper::
// professionId 1). A tap on the sender's block calls OrderDetailHelper::senderPhone, on the
// receiver's block OrderDetailHelper::receiverPhone, whatever order `model` holds; a call
// without a number dials nothing. It sends no request and observes nothing.
//
// No screen opens it; the drive scripts' "open OrderDetailTableViewController" step does.
//
// Widget names: orderDetailTableView and those of OrderDetailCell.

#include <QPointer>
#include <memory>

#include "core/records/OrderDetailModel.h"
#include "platform/ui/ViewController.h"

class OrderDetailCell;

namespace platform::ui {
class TableView;
class TableViewCell;
}  // namespace platform::ui

class OrderDetailTableViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    explicit OrderDetailTableViewController(QObject* parent = nullptr);
    ~OrderDetailTableViewController() override;

    // The order shown; an empty OrderDetailModel is made on first use when none was set.
    std::shared_ptr<OrderDetailModel> model();
    void setModel(std::shared_ptr<OrderDetailModel> model);
    // The cell of the single row, once filled.
    OrderDetailCell* cell() const;
    platform::ui::TableView* tableView() const { return tableView_; }

    void tapSenderClick();
    void tapRevericeClick();

  protected:
    void viewDidLoad() override;

  private:
    platform::ui::TableViewCell* fillRow(platform::ui::TableView* table);

    std::shared_ptr<OrderDetailModel> model_;
    QPointer<platform::ui::TableViewCell> cell_;
    platform::ui::TableView* tableView_ = nullptr;
};
