#pragma once
// "我的订单": the courier's accepted and finished orders under the tabs "已接订单" and
// "完成订单" ("已接订单" on top at first). While its view is loaded it observes
// "GoHomepage" and pops its navigation stack one level each time, whatever screen is on
// top (a task screen opened from one of its rows goes, not the container), unless another
// container that pops on "GoHomepage" lies above it (OrderListsContainer.h). A screen popped
// with its pop-up open (or its request waited for) stays beneath, held until the courier is
// done with it (ViewController::askPopHolding).

#include "dispatch/lists/OrderListsContainer.h"

class AcceptListTableViewController;
class FinishTableViewController;

class ListViewController : public OrderListsContainer {
    Q_OBJECT
  public:
    explicit ListViewController(QObject* parent = nullptr);

    AcceptListTableViewController* acceptListVC();
    FinishTableViewController* finishListVC();
    platform::ui::Button* acceptButton() const { return acceptButton_; }
    platform::ui::Button* finishButton() const { return finishButton_; }
    // The tab shown: 0 accepted, 1 finished.
    int number() const { return number_; }

    void notificationGoHomepage();

  protected:
    void viewDidLoad() override;
    void didSwitchTo(int tabIndex) override;

  private:
    AcceptListTableViewController* accept_ = nullptr;
    FinishTableViewController* finish_ = nullptr;
    platform::ui::Button* acceptButton_ = nullptr;
    platform::ui::Button* finishButton_ = nullptr;
    int number_ = 0;
};
