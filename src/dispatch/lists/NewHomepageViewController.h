#pragma once
// "订单列表": the grab list, the accepted and the finished orders under the tabs
// "抢单列表", "已接订单" and "完成订单" ("抢单列表" on top at first). Opened by the home
// screen's list button.

#include "dispatch/lists/OrderListsContainer.h"

class AcceptListTableViewController;
class FinishTableViewController;
class HomepageListViewTableViewController;

class NewHomepageViewController : public OrderListsContainer {
    Q_OBJECT
  public:
    explicit NewHomepageViewController(QObject* parent = nullptr);

    HomepageListViewTableViewController* NewhomePageListVC();
    AcceptListTableViewController* acceptListVC();
    FinishTableViewController* finishListVC();
    platform::ui::Button* NoListButton() const { return noListButton_; }
    platform::ui::Button* acceptButton() const { return acceptButton_; }
    platform::ui::Button* finishButton() const { return finishButton_; }

  protected:
    void viewDidLoad() override;
    // The tapped button's title picks the list.
    platform::ui::ViewController* listForButton(QAbstractButton* tapped) const override;

  private:
    HomepageListViewTableViewController* grab_ = nullptr;
    AcceptListTableViewController* accept_ = nullptr;
    FinishTableViewController* finish_ = nullptr;
    platform::ui::Button* noListButton_ = nullptr;
    platform::ui::Button* acceptButton_ = nullptr;
    platform::ui::Button* finishButton_ = nullptr;
};
