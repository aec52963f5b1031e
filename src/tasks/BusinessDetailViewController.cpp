/*
 * Holds the provider's two job lists as tabs of one container. Each list is created on first
 * request and then kept. The container records which tab is in front, and a "GoHomepage" notice
 * asks the navigation stack to pop, holding back a screen that is still busy.
 */
#include "tasks/BusinessDetailViewController.h"

#include "platform/ui/NavigationController.h"
#include "tasks/jobs/BusinessFinishTableViewController.h"
#include "tasks/jobs/BusinessNowWorkTableViewController.h"

BusinessDetailViewController::BusinessDetailViewController(QObject* parent)
    : OrderListsContainer(QStringLiteral("订单详情"), parent) {}

BusinessNowWorkTableViewController* BusinessDetailViewController::businessNowWorkVC() {
    if (!nowWork_) nowWork_ = new BusinessNowWorkTableViewController(this);
    return nowWork_;
}

BusinessFinishTableViewController* BusinessDetailViewController::businessFinishVC() {
    if (!finish_) finish_ = new BusinessFinishTableViewController(this);
    return finish_;
}

void BusinessDetailViewController::viewDidLoad() {
    OrderListsContainer::viewDidLoad();
    // The finished list first, the current list above it: the current list is in front.
    finishButton_ = addTab(QStringLiteral("businessFinishButton"), QStringLiteral("完成任务"),
                           businessFinishVC(), 1, 2);
    nowWorkButton_ = addTab(QStringLiteral("businessNowWorkButton"), QStringLiteral("当前任务"),
                            businessNowWorkVC(), 0, 2);
    number = 0;
    observeGoHomepage([this] { notificationGoHomepage1(); });
}

// number follows every switch, so it reads 0 for the current list and 1 for the finished one, the
// indices given to addTab.
void BusinessDetailViewController::didSwitchTo(int tabIndex) { number = tabIndex; }

void BusinessDetailViewController::notificationGoHomepage1() { askPopHolding(); }
