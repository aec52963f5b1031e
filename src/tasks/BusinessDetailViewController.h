#pragma once
// The local-service provider's jobs (title "订单详情"): two tabs under the navigation bar,
// "当前任务" (current jobs, in front at first) and "完成任务" (finished jobs), each a list
// of its own. Each time the container comes into view both lists ask the server again,
// whichever is in front; switching tabs asks nothing. "GoHomepage" (the app went to the
// background) pops the top screen of its stack, as the back button does, when no other
// container that pops on "GoHomepage" lies above it (OrderListsContainer.h); a job detail
// popped with its pop-up open (or its request waited for) stays beneath, held until the
// courier is done with it (ViewController::askPopHolding).
//
// Widget names: businessNowWorkButton, businessFinishButton and the lists' own
// (BusinessJobList.h).

#include "dispatch/lists/OrderListsContainer.h"

class BusinessNowWorkTableViewController;
class BusinessFinishTableViewController;

class BusinessDetailViewController : public OrderListsContainer {
    Q_OBJECT
  public:
    explicit BusinessDetailViewController(QObject* parent = nullptr);

    void notificationGoHomepage1();

    BusinessNowWorkTableViewController* businessNowWorkVC();
    BusinessFinishTableViewController* businessFinishVC();
    platform::ui::Button* businessNowWorkButton() const { return nowWorkButton_; }
    platform::ui::Button* businessFinishButton() const { return finishButton_; }
    // The tab in front: 0 current jobs, 1 finished jobs.
    int number = 0;

  protected:
    void viewDidLoad() override;
    void didSwitchTo(int tabIndex) override;

  private:
    BusinessNowWorkTableViewController* nowWork_ = nullptr;
    BusinessFinishTableViewController* finish_ = nullptr;
    platform::ui::Button* nowWorkButton_ = nullptr;
    platform::ui::Button* finishButton_ = nullptr;
};
